// The picture show: its recurring steps one call at a time, and the whole
// scene's cycle, bands, wipe and end state.
#include "demo/scenes/picture_show.h"

#include <algorithm>

#include "demo/scenes.h"
#include "gfx/picture.h"
#include "player/engine/engine.h"
#include "player/player.h"
#include "scene_fixture.h"

namespace scene_test {
namespace {
using platform::PortAccess;
using platform::PortDirection;

uint8_t Bands(int x, int y) { return static_cast<uint8_t>((x + 5 * y) % 256); }
uint8_t Cover(int x, int y) { return static_cast<uint8_t>(1 + (x + y) % 255); }

class PictureShowTest : public SceneTest {
 protected:
  PictureShowTest() {
    LoadSong(kFullScore);
    PictureShow = PictureShowState{};
    MakePicture(3, 320, 64, Bands);
    MakePicture(4, 320, 200, Cover);
    MakePicture(5, 200, 100, Cover, [](int k) { return static_cast<uint8_t>(k / 3 % 64); });
    MakePicture(6, 100, 50, Cover);
  }
  std::vector<PortAccess> DacWrites() const {
    std::vector<PortAccess> writes;
    for (const PortAccess& a : trace_) {
      if (a.direction == PortDirection::kWrite && (a.port == 0x3C8 || a.port == 0x3C9)) writes.push_back(a);
    }
    return writes;
  }
  void Trace() {
    trace_.clear();
    machine_->Bus().SetTrace(&trace_);
  }
  // The song position as the engine holds it, read without the price of a query.
  static int Order() { return GetOrderCounter() - 1; }
  std::vector<PortAccess> trace_;
};

TEST_F(PictureShowTest, FadeStepBlendsEveryFourthCallDownToWeightTwo) {
  PictureShow = PictureShowState{};
  PictureShow.L.fill(63);
  Palette a{};
  a.fill(10);
  Palette out{};
  Trace();
  struct Expected {
    uint8_t countdown_after, weight_after;
    bool blends;
  };
  const Expected steps[] = {
      {2, 127, false}, {1, 127, false}, {0, 127, false}, {3, 126, true},
      {2, 126, false}, {1, 126, false}, {0, 126, false}, {3, 125, true},
  };
  for (const Expected& e : steps) {
    trace_.clear();
    const uint8_t weight = PictureShow.FadeWeight;
    FadeStep(a, out, 2, 4);
    EXPECT_EQ(PictureShow.FadeCountdown, e.countdown_after);
    EXPECT_EQ(PictureShow.FadeWeight, e.weight_after);
    EXPECT_EQ(DacWrites().size(), e.blends ? 12u : 0u);
    if (e.blends) {
      EXPECT_EQ(out[0], (10 * (127 - weight) + 63 * weight) >> 7);
      EXPECT_EQ(Dac()[2 * 3], out[6]);
    }
  }
  // At weight 1 nothing more happens, the countdown stays at 0.
  PictureShow.FadeWeight = 2;
  PictureShow.FadeCountdown = 0;
  FadeStep(a, out, 2, 4);
  EXPECT_EQ(PictureShow.FadeWeight, 1);
  for (int i = 0; i < 8; ++i) FadeStep(a, out, 2, 4);
  EXPECT_EQ(PictureShow.FadeWeight, 1);
  EXPECT_EQ(PictureShow.FadeCountdown, 0);
}

TEST_F(PictureShowTest, CycleStepRotatesByThePhaseAndWrapsIt) {
  Palette pal{};
  for (int n = 0; n < 256; ++n)
    pal[n * 3] = static_cast<uint8_t>(n & 63), pal[n * 3 + 1] = static_cast<uint8_t>(n >> 6);
  PictureShow = PictureShowState{};
  PictureShow.RotationPhase = 126;
  for (uint8_t phase : {126, 127, 0, 1}) {
    CycleStep(pal);
    // Entry 16 shows 16 + (phase + 16) mod 128.
    const int source = 16 + (phase + 16) % 128;
    EXPECT_EQ(Dac()[16 * 3], source & 63) << int(phase);
    EXPECT_EQ(Dac()[16 * 3 + 1], source >> 6) << int(phase);
  }
  EXPECT_EQ(PictureShow.RotationPhase, 2);
}

TEST_F(PictureShowTest, WholeSceneCyclesWithoutAJumpRecoloursTheBandsAndEndsBlack) {
  std::vector<uint8_t> phases;
  std::vector<uint8_t> pixels_before(Pictures[3].Pixels, Pictures[3].Pixels + 320 * 64);
  StartMusic();
  WatchInterrupts([&] {
    if (phases.empty() || phases.back() != PictureShow.RotationPhase)
      phases.push_back(PictureShow.RotationPhase);
  });
  PictureShowScene();
  // The phase only ever steps on by one, wrapping at 128, from 0 on.
  ASSERT_GT(phases.size(), 1000u);
  EXPECT_EQ(phases.front(), 0);
  for (size_t i = 1; i < phases.size(); ++i) ASSERT_EQ(phases[i], (phases[i - 1] + 1) % 128) << i;
  // Rows 0, 2..3, 8..15 and 32..63 moved half a cycle; the others untouched.
  for (int y = 0; y < 64; ++y) {
    const bool band = y == 0 || (y >= 2 && y <= 3) || (y >= 8 && y <= 15) || y >= 32;
    for (int x = 0; x < 320; ++x) {
      const uint8_t v = pixels_before[y * 320 + x];
      ASSERT_EQ(Pictures[3].Pixels[y * 320 + x], band ? (v + 48) % 127 + 16 : v) << x << "," << y;
    }
  }
  for (int i = 0; i < 64000; ++i) ASSERT_EQ(Window()[i], 0) << i;
  // At 20 ms a row the fixed stretches outlast the song's: the 128 frames of
  // step 3 run past row 31 of order 7, the running light past the end of
  // order 7 (so its wait holds on to row 63 of order 8), and picture 6's fade
  // into order 9.
  EXPECT_EQ(EventsStartingWith("wait"),
            (std::vector<std::string>{"wait\t6\t63\t6\t63", "wait\t7\t31\t7\t33", "wait\t7\t63\t8\t63",
                                      "wait\t8\t63\t9\t63", "wait\t9\t63\t9\t63", "wait\t11\t63\t11\t63"}));
  EXPECT_EQ(EventsStartingWith("scene"),
            (std::vector<std::string>{"scene\tpicture-show\tstart", "scene\tpicture-show\tend"}));
}

TEST_F(PictureShowTest, WipeClearsEvenRowsDownAndOddRowsUpEachOnce) {
  // From order 11 on, picture 4 covers every row; each row seen cleared is
  // painted again, so a second clear of it would show.
  std::vector<int> cleared;
  StartMusic();
  WatchInterrupts([&] {
    if (Order() < 11) return;
    uint8_t* window = machine_->Video().Window();
    for (int row = 0; row < 200; ++row) {
      uint8_t* line = window + row * 320;
      if (std::all_of(line, line + 320, [](uint8_t b) { return b == 0; })) {
        cleared.push_back(row);
        std::fill(line, line + 320, 0xEE);
      }
    }
  });
  PictureShowScene();
  std::vector<int> expected;
  for (int k = 0; k < 100; ++k) {
    expected.push_back(2 * k);
    expected.push_back(199 - 2 * k);
  }
  // The last pair may come after the last interrupt.
  ASSERT_GE(cleared.size(), 198u);
  EXPECT_LE(cleared.size(), 200u);
  // The two rows of a step are cleared microseconds apart and may be seen in
  // the same look, lower row number first.
  for (size_t i = 0; i + 1 < cleared.size(); i += 2) {
    ASSERT_EQ(std::minmax(cleared[i], cleared[i + 1]), std::minmax(expected[i], expected[i + 1]))
        << "step " << i / 2;
  }
}
}  // namespace
}  // namespace scene_test
