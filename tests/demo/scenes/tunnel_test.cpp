// The circle tunnel: ring colours and radii of its first frames, one DAC
// write per ring per frame, and the single frame of a late start.
#include "demo/scenes/tunnel.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "gfx/picture.h"
#include "gfx/screen.h"
#include "player/player.h"
#include "scene_fixture.h"

namespace scene_test {
namespace {

// Ring i of a frame with step s has radius 240 - round(240 sin((s + 5 i + 5) * 0.375 degrees)).
int ExpectedRadius(int step, int ring) {
  const double pi = 3.14159265358979323846;
  return 240 - static_cast<int>(std::lround(240 * std::sin((step + 5 * ring + 5) * 0.375 * pi / 180)));
}

class TunnelTest : public SceneTest {
 protected:
  explicit TunnelTest(const char* score = kQuickScore) {
    LoadSong(score);
    MakePicture(
        10, 16, 16, [](int, int) { return 1; }, [](int k) { return static_cast<uint8_t>((k * 7) % 64); });
    WatchPorts();
  }
  // The DAC entry writes after the scene's palette load, 47 to a frame.
  std::vector<std::vector<DacEntryWrite>> Frames() {
    DrainPorts();
    const std::vector<DacEntryWrite>& all = ports_->EntryWrites();
    std::vector<std::vector<DacEntryWrite>> frames;
    for (size_t i = 256; i < all.size(); i += 47)
      frames.emplace_back(all.begin() + i, all.begin() + std::min(all.size(), i + 47));
    return frames;
  }
};

TEST_F(TunnelTest, FirstFramesColoursRadiiAndTheHeadMovingBack) {
  std::vector<std::vector<uint8_t>> images;
  StartMusic();
  WatchInterrupts([&] {
    if (VirtualScreen == nullptr || images.size() >= 2) return;
    std::vector<uint8_t> image(VirtualScreen, VirtualScreen + kScreenBytes);
    if (image[100 * 320 + 160] == 0) return;  // cleared, or before the first frame
    if (images.empty() || images.back() != image) images.push_back(std::move(image));
  });
  TunnelScene();
  const Palette& p10 = Pictures[10].Palette;
  const auto frames = Frames();
  ASSERT_GT(frames.size(), 12u);
  ASSERT_EQ(frames.back().size(), 47u) << "DAC writes come in whole frames";
  for (size_t f = 0; f < frames.size(); ++f) {
    // The head steps back every four frames: 0, 46, 45, ...
    const int head = static_cast<int>((47 - (f / 4) % 47) % 47);
    for (int i = 0; i < 47; ++i) {
      const int c = (head + i) % 47;
      ASSERT_EQ(frames[f][i].entry, c + 1) << "frame " << f << " ring " << i;
      for (int k = 0; k < 3; ++k) ASSERT_EQ(frames[f][i].colour[k], p10[(c + 1) * 3 + k] * i / 60 + 12);
    }
  }
  // Ring 0 of the first frame is dim grey: 12 on every component.
  EXPECT_EQ(frames[0][0].colour, (Rgb{12, 12, 12}));

  // Frames 1 and 2 centre every ring on (160, 100): the point right of the
  // centre at the ring's radius carries its colour, where no later ring
  // of the same radius covers it.
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(ExpectedRadius(1, 0), 231);
  EXPECT_EQ(ExpectedRadius(1, 46), 0);
  for (int step = 1; step <= 2; ++step) {
    const std::vector<uint8_t>& image = images[step - 1];
    for (int i = 0; i < 47; ++i) {
      const int r = ExpectedRadius(step, i);
      if (r > 159 || (i < 46 && ExpectedRadius(step, i + 1) == r)) continue;
      EXPECT_EQ(image[100 * 320 + 160 + r], i + 1) << "step " << step << " ring " << i << " radius " << r;
    }
    // The far rings have shrunk to their centre.
    EXPECT_EQ(image[100 * 320 + 160], 47);
  }
  EXPECT_EQ(EventsStartingWith("wait"),
            (std::vector<std::string>{"wait\t13\t63\t13\t63", "wait\t18\t63\t18\t63"}));
  EXPECT_EQ(VirtualScreen, nullptr);
}

TEST_F(TunnelTest, ShowsExactlyOneFrameWhenTheEndIsAlreadyReached) {
  StartMusic();
  machine_->Wait(30 * platform::kPicosecondsPerMillisecond);
  PlayUntil(19, 0);
  TunnelScene();
  const auto frames = Frames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].size(), 47u);
  // The frame reached the screen: ring 46 is the dot at the centre.
  EXPECT_EQ(Window()[100 * 320 + 160], 47);
}
// A song of full patterns, so that the tunnel runs for over a thousand frames.
class TunnelPathTest : public TunnelTest {
 protected:
  TunnelPathTest() : TunnelTest(kFullScore) {}
};

TEST_F(TunnelPathTest, TheFarEndFollowsTheSwingOfTheMouth) {
  // The centre of the h-th head step (from 1), worked out by hand from
  // x = 160 + CircleSine[7 (h - 1)] × 80 / 127 and
  // y = 100 + CircleSine[5 (h - 1)] × 50 / 127, truncated toward zero,
  // CircleSine[d] = round(127 sin d°).
  struct Centre {
    int step, x, y;
  };
  const Centre centres[] = {
      {1, 160, 100},   // angles 0, 0
      {2, 169, 104},   // 7°: 15; 5°: 11
      {3, 179, 108},   // 14°: 31; 10°: 22
      {4, 188, 112},   // 21°: 46; 15°: 33
      {5, 197, 116},   // 28°: 60; 20°: 43
      {14, 240, 145},  // 91°: 127; 65°: 115
      {15, 239, 146},  // 98°: 126; 70°: 119
      {41, 82, 84},    // 280°: -125 gives -78; 200°: -43 gives -16
      {42, 84, 79},    // 287°: -121 gives -76; 205°: -54 gives -21
  };
  // Frame f (from 0) comes after f div 4 head steps; its ring i has the
  // centre of head step f div 4 - i and colour c + 1, c = (head + i) mod 47
  // with the head counting down from 0 by one a step. The far ring 46 has
  // radius 0 and is drawn last: one dot at its centre, in a colour no other
  // ring has. Head step h is its centre in the four frames from 4 (h + 46).
  auto frame_showing = [](int step) { return 4 * (step + 46) + step % 4; };
  std::map<int, std::vector<uint8_t>> shown;  // frame -> its image
  std::set<int> wanted;
  for (const Centre& c : centres) wanted.insert(frame_showing(c.step));
  StartMusic();
  WatchInterrupts([&] {
    // A frame's image is whole from its 47th DAC write until it is cleared.
    const size_t writes = ports_->EntryWrites().size();
    if (VirtualScreen == nullptr || writes <= 256 || (writes - 256) % 47 != 0) return;
    const int frame = static_cast<int>((writes - 256) / 47) - 1;
    if (!wanted.count(frame) || shown.count(frame)) return;
    std::vector<uint8_t> image(VirtualScreen, VirtualScreen + kScreenBytes);
    if (std::any_of(image.begin(), image.end(), [](uint8_t b) { return b != 0; }))
      shown[frame] = std::move(image);
  });
  TunnelScene();
  ASSERT_EQ(shown.size(), wanted.size());

  auto dots_of = [](const std::vector<uint8_t>& image, int colour) {
    std::vector<std::pair<int, int>> at;
    for (int i = 0; i < static_cast<int>(kScreenBytes); ++i)
      if (image[i] == colour) at.emplace_back(i % 320, i / 320);
    return at;
  };
  for (const Centre& c : centres) {
    const int frame = frame_showing(c.step);
    const int head = (47 - (frame / 4) % 47) % 47;
    const int colour = (head + 46) % 47 + 1;
    EXPECT_EQ(dots_of(shown[frame], colour), (std::vector<std::pair<int, int>>{{c.x, c.y}}))
        << "head step " << c.step << " in frame " << frame;
  }
}
}  // namespace
}  // namespace scene_test
