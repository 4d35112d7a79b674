// Instrument recipes: deterministic bytes, loops that repeat cleanly, the
// sound model's shapes, and the recipe's error messages.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/module/module_reader.h"
#include "tests/tools/composer/instrument_checks.h"
#include "tools/composer/composer.h"

namespace composer {
namespace {

host::ModuleInstrumentRecord CompileInstrument(const std::string& recipe_lines,
                                               const std::string& options = "") {
  const std::string text =
      "order 0\npattern 0\ninstrument 1 \"r\" " + options + " recipe\n" + recipe_lines + "end\n";
  return composer_test::FirstInstrument(CompileScore(text, "r.score"));
}

using composer_test::ZeroCrossings;

uint32_t Fnv1a(const std::vector<uint8_t>& bytes) {
  uint32_t hash = 2166136261u;
  for (uint8_t b : bytes) hash = (hash ^ b) * 16777619u;
  return hash;
}

constexpr const char* kEveryFeature =
    "  rate 16574\n  length 0.3\n  loop 0.2\n"
    "  osc saw freq=A3 unison=3 detune=12 level=0.6 attack=0.01 decay=0.1 sustain=0.5 lowpass=3000->900 "
    "sweep=0.15 q=2\n"
    "  osc square freq=110->220 glide=0.05 width=0.3 level=0.4 highpass=200\n"
    "  osc sine freq=55 phase=0.25\n  osc triangle freq=330 level=0.2 hold=0.02 decay=0.1 curve=0\n"
    "  noise seed=7 level=0.1 decay=0.05\n  drive 2\n  peak 0.9\n";

TEST(Recipe, SameBytesEveryTimeAndOnEveryBuild) {
  const std::string text =
      std::string("order 0\npattern 0\ninstrument 1 \"all\" recipe\n") + kEveryFeature + "end\n";
  CompileResult first = CompileScore(text, "r.score");
  CompileResult second = CompileScore(text, "r.score");
  ASSERT_TRUE(first.ok()) << first.error;
  EXPECT_EQ(first.module, second.module);
  // Known-good value from this composer. A change here means the samples changed:
  // on purpose (update it) or because arithmetic differs between builds (a fault).
  EXPECT_EQ(Fnv1a(first.module), 0xf32604aau) << std::hex << Fnv1a(first.module);
}

TEST(Recipe, PeakAndLengthAreAsWritten) {
  const host::ModuleInstrumentRecord r =
      CompileInstrument("  rate 10000\n  length 0.1001\n  osc sine freq=100\n  peak 0.5\n");
  EXPECT_EQ(r.sample.size(), 1002u);  // 1001 samples, rounded up to whole words
  const auto [low, high] = std::minmax_element(r.sample.begin(), r.sample.end());
  EXPECT_EQ(std::max(-*low, +*high), 64);  // 0.5 of 127, rounded
  EXPECT_EQ(r.loop_length, 1);             // no loop
}

TEST(Recipe, LoopHoldsWholeCyclesAndRepeatsWithoutAJump) {
  // 440 Hz at 16574 samples a second does not fit 0.1 s whole; the end moves on
  // until it does within a cent.
  const host::ModuleInstrumentRecord r =
      CompileInstrument("  rate 16574\n  length 0.3\n  loop 0.2\n  osc sine freq=440\n");
  const size_t start = r.loop_start * 2;
  const size_t length = r.loop_length * 2;
  EXPECT_EQ(start, 3316u);  // 0.2 s = 3314.8 samples, rounded up to a whole word
  EXPECT_EQ(start + length, r.sample.size());
  EXPECT_GE(r.sample.size(), 4972u);
  // Counted round the loop, wrap included: two crossings a cycle.
  const int crossings = ZeroCrossings(r.sample, start, start + length) +
                        ((r.sample[start + length - 1] < 0) != (r.sample[start] < 0));
  const double cycles = crossings / 2.0;
  const double pitch = cycles * 16574 / length;
  EXPECT_NEAR(pitch, 440.0, 440.0 * 0.0006);  // within a cent
  // Stepping from the loop's last byte to its first is like any other step of the wave.
  int largest_step = 0;
  for (size_t i = start + 1; i < start + length; ++i)
    largest_step = std::max(largest_step, std::abs(r.sample[i] - r.sample[i - 1]));
  EXPECT_LE(std::abs(r.sample[start] - r.sample[start + length - 1]), largest_step);
}

TEST(Recipe, PitchSweepAndDecayShapeTheSound) {
  const host::ModuleInstrumentRecord r =
      CompileInstrument("  rate 16000\n  length 0.2\n  osc sine freq=800->100 glide=0.1 decay=0.2 curve=3\n");
  // Crossings in the first and in the last 20 ms: 800 Hz against 100 Hz.
  EXPECT_GT(ZeroCrossings(r.sample, 0, 320), 4 * ZeroCrossings(r.sample, 2880, 3200));
  // The decay ends at silence; a sine starts at 0.
  EXPECT_EQ(r.sample[0], 0);
  for (size_t i = r.sample.size() - 8; i < r.sample.size(); ++i) EXPECT_LE(std::abs(r.sample[i]), 1);
}

TEST(Recipe, FiltersTakeAwayTheOtherEnd) {
  auto energy_of_steps = [](const std::vector<int8_t>& s) {
    long sum = 0;
    for (size_t i = 1; i < s.size(); ++i) sum += std::abs(s[i] - s[i - 1]);
    return sum;
  };
  const host::ModuleInstrumentRecord low =
      CompileInstrument("  rate 16000\n  length 0.1\n  noise lowpass=500\n");
  const host::ModuleInstrumentRecord high =
      CompileInstrument("  rate 16000\n  length 0.1\n  noise highpass=5000\n");
  // Both are scaled to the same peak; the high-passed noise changes far more from sample to sample.
  EXPECT_GT(energy_of_steps(high.sample), 4 * energy_of_steps(low.sample));
}

TEST(Recipe, InstrumentSettingsBesideTheRecipe) {
  const host::ModuleInstrumentRecord r =
      CompileInstrument("  length 0.01\n  noise\n", "volume=30 finetune=-3");
  EXPECT_EQ(r.volume, 30);
  EXPECT_EQ(r.finetune_byte, 13);
  EXPECT_EQ(r.sample.size(), 166u);  // default rate 16574
}

struct RecipeError {
  std::string recipe;  // lines 4.. of the score
  std::string error;
};

TEST(Recipe, ErrorsNameTheRecipeLine) {
  const std::vector<RecipeError> cases = {
      {"  length 0.1\n  osc sine freq=100\n  chorus 3\n",
       "r.score:6:3: unknown recipe statement \"chorus\" (expected rate, length, loop, osc, noise, drive, "
       "peak or "
       "end)"},
      {"  osc sine freq=100\n", "r.score:3:18: the recipe needs a `length SECONDS` line"},
      {"  length 0.1\n", "r.score:3:18: the recipe has no sound: add an `osc` or `noise` line"},
      {"  length 0.1\n  length 0.2\n  noise\n", "r.score:5:3: second `length` line in this recipe"},
      {"  length 5\n  noise\n",
       "r.score:4:3: the sound is 82870 samples long; a module sample holds 2..65534"},
      {"  rate 100\n  length 1\n  noise\n",
       "r.score:4:8: rate must be a whole number of samples per second, "
       "2000..44100"},
      {"  length 0.1\n  osc pulse freq=100\n",
       "r.score:5:7: unknown oscillator \"pulse\" (expected sine, square, saw or triangle)"},
      {"  length 0.1\n  osc sine\n", "r.score:5:3: the oscillator needs freq=HZ (or freq=FROM->TO)"},
      {"  length 0.1\n  osc sine freq=100->50\n",
       "r.score:5:3: a pitch sweep freq=FROM->TO needs glide=SECONDS"},
      {"  length 0.1\n  osc sine freq=100 glide=1\n",
       "r.score:5:3: glide=... needs a pitch sweep freq=FROM->TO"},
      {"  length 0.1\n  osc sine freq=H4\n", "r.score:5:17: expected freq as a number, got \"H4\""},
      {"  length 0.1\n  osc saw freq=100 width=0.2\n", "r.score:5:20: `width` belongs to a square"},
      {"  length 0.1\n  osc saw freq=100 seed=3\n",
       "r.score:5:20: `seed` belongs to noise, not to an oscillator"},
      {"  length 0.1\n  noise freq=100\n", "r.score:5:9: `freq` belongs to an oscillator, not to noise"},
      {"  length 0.1\n  noise level=2\n", "r.score:5:15: level 2 is outside 0..1"},
      {"  length 0.1\n  noise q=2\n", "r.score:5:3: q=... needs a lowpass or highpass"},
      {"  length 0.1\n  noise lowpass=900->100\n",
       "r.score:5:3: a filter sweep FROM->TO needs sweep=SECONDS"},
      {"  length 0.1\n  osc saw freq=100 detune=5\n", "r.score:5:3: detune=... needs unison=2 or more"},
      {"  length 0.1\n  noise decay=0.1 decay=0.2\n", "r.score:5:19: `decay` is given twice"},
      {"  length 0.1\n  noise colour=pink\n",
       "r.score:5:9: unknown layer setting `colour` (expected freq, glide, level, width, phase, unison, "
       "detune, seed, "
       "attack, hold, decay, sustain, curve, lowpass, highpass, sweep, q)"},
      {"  length 0.3\n  loop 0.1\n  osc sine freq=100 decay=0.2 sustain=0.5\n",
       "r.score:5:8: the loop starts at 0.100 s, but the layer on line 6 still changes until 0.200 s"},
      {"  length 0.1\n  loop 0.1\n  noise\n",
       "r.score:5:8: the loop must start at least 4 samples before the end of the sound (0.100 s)"},
  };
  for (const RecipeError& c : cases) {
    SCOPED_TRACE(c.recipe);
    CompileResult result =
        CompileScore("order 0\npattern 0\ninstrument 1 \"r\" recipe\n" + c.recipe + "end\n", "r.score");
    EXPECT_EQ(result.error, c.error);
  }
  EXPECT_EQ(CompileScore("order 0\npattern 0\ninstrument 1 \"r\" recipe\n  noise\n", "r.score").error,
            "r.score:3:18: recipe is not closed with `end`");
  EXPECT_EQ(CompileScore("order 0\npattern 0\ninstrument 1 \"r\" wave=sine recipe\nend\n", "r.score").error,
            "r.score:3:18: `wave` belongs to a wave instrument; a recipe sets its sound inside");
}

}  // namespace
}  // namespace composer
