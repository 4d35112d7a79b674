// The picture show: its recurring steps one call at a time, and the whole
// scene's cycle, bands, wipe and end state.
#include "demo/scenes/picture_show.h"

#include <algorithm>
#include <iterator>

#include "gfx/picture.h"
#include "player/engine/engine_state.h"
#include "player/engine/timer.h"
#include "player/player.h"
#include "scene_fixture.h"

namespace scene_test {
namespace {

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
  // The song position as the engine holds it, read without the price of a query.
  static int Order() { return GetOrderCounter() - 1; }
};

TEST_F(PictureShowTest, FadeStepBlendsEveryFourthCallDownToWeightTwo) {
  PictureShow = PictureShowState{};
  PictureShow.FadeTarget.fill(63);
  Palette a{};
  a.fill(10);
  Palette out{};
  WatchPorts();
  struct Expected {
    uint8_t countdown_after, weight_after;
    bool blends;
  };
  const Expected steps[] = {
      {2, 127, false}, {1, 127, false}, {0, 127, false}, {3, 126, true},
      {2, 126, false}, {1, 126, false}, {0, 126, false}, {3, 125, true},
  };
  for (const Expected& e : steps) {
    const size_t writes_before = ports_->EntryWrites().size();
    const uint8_t weight = PictureShow.FadeWeight;
    FadeStep(a, out, 2, 4);
    DrainPorts();
    EXPECT_EQ(PictureShow.FadeCountdown, e.countdown_after);
    EXPECT_EQ(PictureShow.FadeWeight, e.weight_after);
    EXPECT_EQ(ports_->EntryWrites().size() - writes_before, e.blends ? 3u : 0u);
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

// The fade's state after `calls` calls of FadeStep from countdown and weight,
// and the weight of the last blend (0 when none), by the rule: a call with a
// countdown above 0 only counts it down; else, while the weight is above 1, it
// blends at the weight, lowers it by 1 and restarts the countdown at 3.
struct FadeModel {
  int countdown, weight, last_blend_weight = 0;
  void Run(size_t calls) {
    for (size_t i = 0; i < calls; ++i) {
      if (countdown != 0) {
        --countdown;
      } else if (weight > 1) {
        last_blend_weight = weight--;
        countdown = 3;
      }
    }
  }
};

TEST_F(PictureShowTest, RunningLightFadesAndDacStatesFollowTheSteps) {
  const Palette p5 = Pictures[5].Palette;
  auto entry = [](const Palette& p, int n) { return Rgb{p[n * 3], p[n * 3 + 1], p[n * 3 + 2]}; };
  // (a × (127 − w) + b × w) >> 7 for each component, b all one value.
  auto blend = [](const Rgb& a, int b, int w) {
    Rgb out{};
    for (int k = 0; k < 3; ++k) out[k] = static_cast<uint8_t>((a[k] * (127 - w) + b * w) >> 7);
    return out;
  };
  WatchPorts();
  StartMusic();
  WatchInterrupts(nullptr);
  PictureShowScene();

  const EventMoment start = MomentOf("scene\tpicture-show\tstart");
  const EventMoment after_step2 = MomentOf("wait\t6\t63\t");
  const EventMoment after_step4 = MomentOf("wait\t7\t31\t");
  const EventMoment after_step6 = MomentOf("wait\t7\t63\t");
  const EventMoment after_step8 = MomentOf("wait\t8\t63\t");
  const EventMoment after_step9 = MomentOf("wait\t9\t63\t");
  const std::vector<DacLoad> loads = ports_->Loads();
  auto between = [&](const EventMoment& from, const EventMoment& to) {
    std::vector<DacLoad> in;
    for (const DacLoad& load : loads) {
      if (load.time > from.time && load.time < to.time) in.push_back(load);
    }
    return in;
  };
  auto cycles = [](const std::vector<DacLoad>& in) {
    return static_cast<size_t>(
        std::count_if(in.begin(), in.end(), [](const DacLoad& l) { return l.Covers(16, 143); }));
  };

  // After step 3 (the DAC as step 4 leaves it): entries 192..255 hold P5's
  // colours blended at weight 0, 144..191 are still white.
  for (int n = 144; n < 256; ++n) {
    const Rgb expected = n < 192 ? Rgb{63, 63, 63} : blend(entry(p5, n), 63, 0);
    ASSERT_EQ(entry(after_step4.dac, n), expected) << "entry " << n;
  }

  // Step 5: two turns of the running light, 32 rotations of entries 192..223
  // each with k from 31 down to 0, each after five cycle steps.
  std::vector<DacLoad> step5 = between(after_step4, after_step6);
  std::vector<DacLoad> light;
  std::copy_if(step5.begin(), step5.end(), std::back_inserter(light),
               [](const DacLoad& l) { return l.Covers(192, 223); });
  ASSERT_EQ(light.size(), 64u);
  for (size_t j = 0; j < light.size(); ++j) {
    const int k = 31 - static_cast<int>(j % 32);
    for (int e = 192; e <= 223; ++e)
      ASSERT_EQ(light[j].Colour(e), entry(p5, 192 + (k + e) % 32)) << "rotation " << j << " entry " << e;
    EXPECT_EQ(light[j].blank_waits - (j == 0 ? after_step4.blank_waits : light[j - 1].blank_waits), 5u * 128u)
        << "rotation " << j;
  }

  // Step 7: entry 241 turns black before any pause, then fades in over 128
  // cycle steps, weight 127 down to 0, ending at P5's colour blended at 0.
  const std::vector<DacLoad> step7 = between(after_step6, after_step8);
  ASSERT_FALSE(step7.empty());
  EXPECT_TRUE(step7[0].Covers(241, 241));
  EXPECT_EQ(step7[0].Colour(241), (Rgb{0, 0, 0}));
  EXPECT_EQ(step7[0].blank_waits, after_step6.blank_waits);
  std::vector<DacLoad> fade241;
  std::copy_if(step7.begin() + 1, step7.end(), std::back_inserter(fade241),
               [](const DacLoad& l) { return l.Covers(241, 241); });
  ASSERT_EQ(fade241.size(), 128u);
  for (int i = 0; i < 128; ++i) {
    ASSERT_EQ(fade241[i].Colour(241), blend(entry(p5, 241), 0, 127 - i)) << "fade step " << i;
    ASSERT_EQ(fade241[i].blank_waits - (i == 0 ? step7[0].blank_waits : fade241[i - 1].blank_waits), 128u);
  }
  EXPECT_EQ(entry(after_step8.dac, 241), blend(entry(p5, 241), 0, 0));

  // Step 9 goes on with the countdown that step 2 left: its first blend of
  // entries 1..15 comes after as many cycle steps as that countdown says.
  FadeModel step2{3, 127};
  step2.Run(cycles(between(start, after_step2)));
  const std::vector<DacLoad> step9 = between(after_step8, after_step9);
  const auto first_blend =
      std::find_if(step9.begin(), step9.end(), [](const DacLoad& l) { return l.Covers(1, 15); });
  ASSERT_NE(first_blend, step9.end());
  EXPECT_EQ(cycles(std::vector<DacLoad>(step9.begin(), first_blend)), static_cast<size_t>(step2.countdown));
  EXPECT_EQ(first_blend->Colour(1), blend(entry(p5, 1), 63, 127));

  // After step 9: entry 0 as step 2's last blend left it, 1..15 and the
  // cycled 16..143 from step 9's last blend, rotated by the phase of the
  // last cycle step (the phase counts every cycle step of the scene, mod 128).
  FadeModel fade9{step2.countdown, 127};
  fade9.Run(cycles(step9));
  ASSERT_GT(fade9.last_blend_weight, 0);
  EXPECT_EQ(entry(after_step9.dac, 0), blend(entry(p5, 0), 63, step2.last_blend_weight));
  for (int n = 1; n < 16; ++n)
    ASSERT_EQ(entry(after_step9.dac, n), blend(entry(p5, n), 63, fade9.last_blend_weight)) << "entry " << n;
  const size_t phase = (cycles(between(start, after_step9)) - 1) % 128;
  for (int n = 16; n <= 143; ++n) {
    const int source = 16 + static_cast<int>((phase + n) % 128);
    ASSERT_EQ(entry(after_step9.dac, n), blend(entry(p5, source), 63, fade9.last_blend_weight))
        << "entry " << n;
  }
}

TEST_F(PictureShowTest, WipeClearsEvenRowsDownAndOddRowsUpEachOnce) {
  // From order 11 on, picture 4 covers every row; each row seen cleared is
  // painted again, so a second clear of it would show.
  std::vector<int> cleared;
  StartMusic();
  WatchInterrupts([&] {
    if (Order() < 11) return;
    uint8_t* window = machine_->Vga().Window();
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
