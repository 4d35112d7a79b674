// The circle tunnel: ring colours and radii of its first frames, one DAC
// write per ring per frame, and the single frame of a late start.
#include <cmath>
#include <map>

#include "demo/scenes.h"
#include "gfx/picture.h"
#include "gfx/screen.h"
#include "player/player.h"
#include "scene_fixture.h"

namespace scene_test {
namespace {
using platform::PortAccess;
using platform::PortDirection;

// Ring i of a frame with step s has radius 240 - round(240 sin((s + 5 i + 5) * 0.375 degrees)).
int ExpectedRadius(int step, int ring) {
  const double pi = 3.14159265358979323846;
  return 240 - static_cast<int>(std::lround(240 * std::sin((step + 5 * ring + 5) * 0.375 * pi / 180)));
}

class TunnelTest : public SceneTest {
 protected:
  TunnelTest() {
    LoadSong(kQuickScore);
    MakePicture(
        10, 16, 16, [](int, int) { return 1; }, [](int k) { return static_cast<uint8_t>((k * 7) % 64); });
  }
  // The DAC writes after the scene's palette load, grouped per frame: each
  // frame's index writes with the three values that follow each.
  struct EntryWrite {
    int entry;
    std::array<int, 3> rgb;
  };
  std::vector<std::vector<EntryWrite>> Frames() const {
    std::vector<EntryWrite> all;
    for (const PortAccess& a : trace_) {
      if (a.direction != PortDirection::kWrite) continue;
      if (a.port == 0x3C8) all.push_back({a.value, {-1, -1, -1}});
      if (a.port == 0x3C9) {
        for (int& v : all.back().rgb) {
          if (v < 0) {
            v = a.value;
            break;
          }
        }
      }
    }
    std::vector<std::vector<EntryWrite>> frames;
    for (size_t i = 256; i < all.size(); i += 47)
      frames.emplace_back(all.begin() + i, all.begin() + std::min(all.size(), i + 47));
    return frames;
  }
  void Trace() {
    trace_.clear();
    machine_->Bus().SetTrace(&trace_);
  }
  std::vector<PortAccess> trace_;
};

TEST_F(TunnelTest, FirstFramesColoursRadiiAndTheHeadMovingBack) {
  std::vector<std::vector<uint8_t>> images;
  StartMusic();
  Trace();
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
      for (int k = 0; k < 3; ++k) ASSERT_EQ(frames[f][i].rgb[k], p10[(c + 1) * 3 + k] * i / 60 + 12);
    }
  }
  // Ring 0 of the first frame is dim grey: 12 on every component.
  EXPECT_EQ(frames[0][0].rgb, (std::array<int, 3>{12, 12, 12}));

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
  Trace();
  TunnelScene();
  const auto frames = Frames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].size(), 47u);
  // The frame reached the screen: ring 46 is the dot at the centre.
  EXPECT_EQ(Window()[100 * 320 + 160], 47);
}
}  // namespace
}  // namespace scene_test
