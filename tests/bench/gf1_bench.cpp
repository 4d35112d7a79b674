// Render speed of the card's synthesiser: seconds of output per second of host
// time (counter audio_s_per_s), with voices programmed through the ports, and
// of each version of its mixer.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "tests/platform/gf1/card_driver.h"

namespace {

using platform::Gf1;
using platform::Picoseconds;
using platform::gf1_test::CardDriver;
using platform::gf1_test::NoiseBytes;
using platform::gf1_test::Pos;

class Bench {
 public:
  Bench() {
    driver_.Start();
    // A noisy 4 KiB sample: the interpolation sees real differences.
    driver_.PokeBytes(0, NoiseBytes(4096, 12345));
  }

  // Voice v loops the sample at a player-like frequency, volume and pan.
  void PlayVoice(uint8_t voice) {
    static constexpr uint16_t kFrequencies[] = {194, 389, 771, 97, 258, 145, 433, 217};
    static constexpr uint16_t kVolumes[] = {0xDF80, 0xD1A0, 0xC300, 0xB700};
    static constexpr uint8_t kPans[] = {6, 8, 8, 6};
    CardDriver::Voice v;
    v.start = Pos(voice * 100u);
    v.end = Pos(4095);
    v.frequency = kFrequencies[voice % 8];
    v.volume = kVolumes[voice % 4];
    v.pan = kPans[voice % 4];
    driver_.Play(voice, v);
  }

  Gf1& Card() { return driver_.Card(); }

  // Runs the machine for duration, letting the card catch up every slice, as a host does.
  void Run(Picoseconds duration, Picoseconds slice) {
    Gf1& card = driver_.Card();
    for (Picoseconds done = 0; done < duration; done += slice) {
      driver_.machine.Wait(slice);
      card.RenderUpTo(driver_.machine.Now());
      output_.clear();
      card.TakeOutput(output_);
    }
  }

 private:
  CardDriver driver_;  // free port accesses, so only rendering is measured
  std::vector<int16_t> output_;
};

// args: playing voices (of 14 active), slice in microseconds
void BM_Gf1Render(benchmark::State& state) {
  Bench bench;
  for (int voice = 0; voice < state.range(0); ++voice) bench.PlayVoice(static_cast<uint8_t>(voice));
  const Picoseconds slice = state.range(1) * platform::kPicosecondsPerMicrosecond;
  for (auto _ : state) bench.Run(platform::kPicosecondsPerSecond, slice);
  state.counters["audio_s_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Gf1Render)
    ->Args({8, 40'000})
    ->Args({4, 40'000})
    ->Args({8, 1'000})
    ->Args({0, 40'000})
    ->Unit(benchmark::kMillisecond);

// args: mixer path (Gf1MixerPath), playing voices, slice in microseconds
void BM_Gf1MixerPath(benchmark::State& state) {
  const auto path = static_cast<platform::Gf1MixerPath>(state.range(0));
  Bench bench;
  if (!bench.Card().SetMixerPath(path)) {
    state.SkipWithError(
        ("the " + std::string(platform::Gf1MixerPathName(path)) + " mixer: this processor lacks it").c_str());
    return;
  }
  state.SetLabel(std::string(platform::Gf1MixerPathName(path)));
  for (int voice = 0; voice < state.range(1); ++voice) bench.PlayVoice(static_cast<uint8_t>(voice));
  const Picoseconds slice = state.range(2) * platform::kPicosecondsPerMicrosecond;
  for (auto _ : state) bench.Run(platform::kPicosecondsPerSecond, slice);
  state.counters["audio_s_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Gf1MixerPath)
    ->ArgsProduct({{static_cast<int>(platform::Gf1MixerPath::kPlain),
                    static_cast<int>(platform::Gf1MixerPath::kSsse3),
                    static_cast<int>(platform::Gf1MixerPath::kAvx2)},
                   {4, 8},
                   {40'000}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
