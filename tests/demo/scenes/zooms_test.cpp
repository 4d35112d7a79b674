// The zooms and wipes: the scales of every frame, the slide and the end state.
#include "demo/scenes/zooms.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "demo/scenes/tunnel.h"
#include "gfx/picture.h"
#include "gfx/screen.h"
#include "gfx/sine_tables.h"
#include "player/player.h"
#include "scene_fixture.h"

namespace scene_test {
namespace {

uint8_t Seven(int x, int y) { return static_cast<uint8_t>(1 + (x + 3 * y) % 200); }
uint8_t Eight(int x, int y) { return static_cast<uint8_t>(201 + (x * y) % 50); }
uint8_t Nine(int x, int y) { return static_cast<uint8_t>(100 + (x ^ y) % 100); }

std::vector<uint8_t> Snapshot() { return std::vector<uint8_t>(VirtualScreen, VirtualScreen + kScreenBytes); }
bool Blank(const std::vector<uint8_t>& image) {
  return std::all_of(image.begin(), image.end(), [](uint8_t b) { return b == 0; });
}

// A frame of the zooms on a cleared screen, pixel by pixel from the scaling
// rule: the scaled sides (side × s + 64) div 128, the corner at the centre
// minus the halves rounded up, source row (y × H + HH) div SH and source
// column (x × HS + Q) div HW with HS and Q the halved widths.
std::vector<uint8_t> ScaledFrame(uint8_t slot, int sx, int sy) {
  const PictureSlot& p = Pictures[slot];
  const int w = p.Width, h = p.Height;
  const int sw = (w * sx + 64) / 128, sh = (h * sy + 64) / 128;
  const int hw = (sw + 1) / 2, hh = (sh + 1) / 2;
  const int start = (90 - hh) * 320 + 160 - hw;
  const int hs = (w + 1) / 2, q = (hw + 1) / 2;
  std::vector<uint8_t> frame(kScreenBytes, 0);
  for (int y = 0; y < sh; ++y) {
    const int r = (y * h + hh) / sh;
    for (int x = 0; x < sw; ++x) frame.at(start + y * 320 + x) = p.Pixels[r * w + (x * hs + q) / hw];
  }
  return frame;
}

class ZoomTest : public SceneTest {
 protected:
  ZoomTest() {
    LoadSong(kQuickScore);
    MakePicture(7, 320, 160, Seven, [](int k) { return static_cast<uint8_t>(k % 61 + 1); });
    MakePicture(8, 320, 160, Eight);
    MakePicture(9, 140, 75, Nine, [](int k) { return static_cast<uint8_t>(k % 63 + 1); });
  }
};

TEST_F(ZoomTest, FramesFollowZoomSineAndTheSceneEndsBlack) {
  // Each frame is drawn off-screen and shown; the VirtualScreen holds the
  // finished image while it is copied (longer than one timer period) and is
  // blank during the pause before the next draw.
  std::vector<std::vector<uint8_t>> frames;
  bool blank_since_last = true;
  const Palette p7 = Pictures[7].Palette;
  StartMusic();
  WatchInterrupts([&] {
    if (VirtualScreen == nullptr) return;
    std::vector<uint8_t> image = Snapshot();
    if (Blank(image)) {
      blank_since_last = true;
    } else if (blank_since_last) {
      frames.push_back(std::move(image));
      blank_since_last = false;
    }
  });
  ZoomScene();

  // The scales as the sine of each frame gives them.
  SineTable z{};
  BuildSineTable(z, 128);
  struct Frame {
    uint8_t picture;
    uint16_t sx, sy;
  };
  std::vector<Frame> expected;
  for (int q = 1; q <= 180; ++q) expected.push_back({7, uint16_t(z[q] / 2 + 1), uint16_t(z[q / 8 + 1] + 1)});
  for (int q = 1; q <= 180; ++q)
    expected.push_back({8, uint16_t(z[q] + 1), uint16_t(z[(q + 90) / 4 + 1] + 1)});
  for (int q = 1; q <= 90; ++q) expected.push_back({7, uint16_t(z[q] + 1), 128});
  // Spot checks of the curves: zoom A from 2 to 65 and back to 1, zoom B's
  // x scale peaking at 129, zoom C ending at 129 by 128.
  EXPECT_EQ(expected[0].sx, 2);
  EXPECT_EQ(expected[89].sx, 65);
  EXPECT_EQ(expected[179].sx, 1);
  EXPECT_EQ(expected[0].sy, 3);
  EXPECT_EQ(expected[179].sy, 51);
  EXPECT_EQ(expected[180 + 89].sx, 129);
  EXPECT_EQ(expected[180].sy, 51);
  EXPECT_EQ(expected[359].sy, 120);
  EXPECT_EQ(expected.back().sx, 129);

  ASSERT_EQ(frames.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    ASSERT_TRUE(frames[i] == ScaledFrame(expected[i].picture, expected[i].sx, expected[i].sy))
        << "frame " << i;
  // Two frames worked out by hand. Zoom A at q = 90, scales 65 and 28:
  // 163 x 35 pixels, corner (78, 72), last pixel (240, 106) from source
  // column 316 of row 155.
  const std::vector<uint8_t>& a90 = frames[89];
  EXPECT_EQ(a90[72 * 320 + 78], Seven(0, 0));
  EXPECT_EQ(a90[72 * 320 + 77], 0);
  EXPECT_EQ(a90[71 * 320 + 78], 0);
  EXPECT_EQ(a90[106 * 320 + 240], Seven(316, 155));
  EXPECT_EQ(a90[106 * 320 + 241], 0);
  EXPECT_EQ(a90[107 * 320 + 240], 0);
  // The last frame of zoom C, 129 by 128: 323 x 160 pixels from offset 3198,
  // so each row starts two pixels before its screen row and the next row's
  // start covers its last three; the bottom row keeps its last pixel, source
  // column 318, at the start of the screen row below.
  const std::vector<uint8_t>& c90 = frames.back();
  EXPECT_EQ(c90[3197], 0);
  EXPECT_EQ(c90[3198], Seven(0, 0));
  EXPECT_EQ(c90[3199], Seven(1, 0));
  EXPECT_EQ(c90[3200], Seven(2, 0));
  EXPECT_EQ(c90[3198 + 320], Seven(0, 1));
  EXPECT_EQ(c90[3198 + 159 * 320 + 322], Seven(318, 159));
  EXPECT_EQ(c90[3198 + 159 * 320 + 323], 0);

  // The wipes leave colour 0 everywhere; the fade leaves entries 1..32 black
  // and the others in picture 7's colours.
  for (uint32_t i = 0; i < kScreenBytes; ++i) ASSERT_EQ(Window()[i], 0) << i;
  for (int k = 0; k < 768; ++k) EXPECT_EQ(Dac()[k], k >= 3 && k < 99 ? 0 : p7[k]) << k;
  // The quick song has long passed order 12 when the slide ends: the wait
  // returns at its first poll, on a row 63 of whatever order plays.
  const std::vector<std::string> waits = EventsStartingWith("wait");
  ASSERT_EQ(waits.size(), 1u);
  unsigned target_order, target_row, order, row;
  ASSERT_EQ(std::sscanf(waits[0].c_str(), "wait\t%u\t%u\t%u\t%u", &target_order, &target_row, &order, &row),
            4);
  EXPECT_EQ(target_order, 12u);
  EXPECT_EQ(target_row, 47u);
  EXPECT_GE(order, 12u);
  EXPECT_EQ(row, 63u);
  EXPECT_EQ(EventsStartingWith("scene"),
            (std::vector<std::string>{"scene\tzooms\tstart", "scene\tzooms\tend"}));
}

TEST_F(ZoomTest, ColumnWipeCoversEveryColumnInColour40BeforeTheRowWipe) {
  // Looked at on every timer interrupt once the scene's position wait has
  // returned: the fade, the column wipe and the row wipe follow it.
  const Palette p7 = Pictures[7].Palette;
  bool all_forty = false;
  Rgb forty_shown{};
  StartMusic();
  WatchInterrupts([&] {
    if (all_forty || EventsStartingWith("wait").empty()) return;
    const uint8_t* window = Window();
    all_forty = std::all_of(window, window + kScreenBytes, [](uint8_t b) { return b == 40; });
    if (all_forty) forty_shown = {Dac()[120], Dac()[121], Dac()[122]};
  });
  ZoomScene();
  ASSERT_TRUE(all_forty) << "the screen was never all colour 40";
  // Entry 40 is outside the faded 1..32: it shows picture 7's colour.
  EXPECT_EQ(forty_shown, (Rgb{p7[120], p7[121], p7[122]}));
}

TEST_F(ZoomTest, SlideLeavesPictureNineAtItsLastPlace) {
  // Stop at the scene's position wait: the slide is done.
  StartMusic();
  machine_->SetEventSink([](platform::Picoseconds, std::string_view fields) {
    if (fields.rfind("wait", 0) == 0) throw std::string(fields);
  });
  EXPECT_THROW(ZoomScene(), std::string);
  EXPECT_EQ(VirtualScreen, nullptr);
  for (int y = 125; y < 200; ++y) {
    for (int x = 180; x < 320; ++x) ASSERT_EQ(Window()[y * 320 + x], Nine(x - 180, y - 125)) << x << "," << y;
    // Column 1 is left over from the first copy at x = 1.
    ASSERT_EQ(Window()[y * 320 + 1], Nine(0, y - 125));
  }
  // The pictures of the first scenes are released (they were empty here).
  for (int slot = 1; slot <= 6; ++slot) EXPECT_EQ(Pictures[slot].Pixels, nullptr);
}
}  // namespace
}  // namespace scene_test

namespace scene_test {
namespace {

platform::MachineProfile SmallHeap() {
  platform::MachineProfile profile;
  profile.heap_budget_bytes = 62 * 1024;  // less than the VirtualScreen's 64000 bytes
  return profile;
}

class NoRoomForTheVirtualScreen : public SceneTest {
 protected:
  NoRoomForTheVirtualScreen() : SceneTest(SmallHeap()) {}
};

TEST_F(NoRoomForTheVirtualScreen, ZoomsAndTunnelEndTheProgramWithCode203) {
  // Both reserve the block before anything else, the song is not needed.
  for (auto scene : {&ZoomScene, &TunnelScene}) {
    try {
      scene();
      ADD_FAILURE() << "the scene ran without its VirtualScreen";
    } catch (const platform::ProgramExit& exit) {
      EXPECT_EQ(exit.code, 203);
    }
    EXPECT_EQ(VirtualScreen, nullptr);
  }
  EXPECT_EQ(machine_->Console().ErrorTranscript(),
            "Error 203: not enough memory for the virtual screen\n"
            "Error 203: not enough memory for the virtual screen\n");
}
}  // namespace
}  // namespace scene_test
