// Render speed of the card's synthesiser: seconds of output per second of host
// time (counter audio_s_per_s), with voices programmed through the ports.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/machine.h"

namespace {

using platform::Gf1;
using platform::Machine;
using platform::MachineProfile;
using platform::Picoseconds;

class Bench {
 public:
  Bench() : machine_(Profile()), scope_(machine_), base_(machine_.Profile().card_base_port) {
    Write8(0x4C, 0);
    Write8(0x4C, 1);
    Write8(0x0E, 0xCD);  // 14 active voices
    for (int voice = 31; voice >= 0; --voice) {
      machine_.PortWrite8(base_ + 0x102, static_cast<uint8_t>(voice));
      Write8(0x00, 0x03);
      Write8(0x0D, 0x03);
    }
    Write8(0x4C, 3);
    machine_.PortWrite8(base_, 1);
    // A noisy 4 KiB sample: the interpolation sees real differences.
    uint32_t seed = 12345;
    for (uint32_t address = 0; address < 4096; ++address) {
      seed = seed * 1103515245u + 12345u;
      Poke(address, static_cast<uint8_t>(seed >> 24));
    }
  }

  // Voice v loops the sample at a player-like frequency, volume and pan.
  void PlayVoice(uint8_t voice) {
    static constexpr uint16_t kFrequencies[] = {194, 389, 771, 97, 258, 145, 433, 217};
    static constexpr uint16_t kVolumes[] = {0xDF80, 0xD1A0, 0xC300, 0xB700};
    static constexpr uint8_t kPans[] = {6, 8, 8, 6};
    machine_.PortWrite8(base_ + 0x102, voice);
    Write16(0x0A, 0);
    Write16(0x0B, static_cast<uint16_t>(voice * 100) << 9);
    Write16(0x02, 0);
    Write16(0x03, 0);
    Write16(0x04, 4095 >> 7);
    Write16(0x05, (4095 & 0x7F) << 9);
    Write16(0x09, kVolumes[voice % 4]);
    Write8(0x0C, kPans[voice % 4]);
    Write16(0x01, kFrequencies[voice % 8]);
    Write8(0x00, 0x08);
  }

  // Runs the machine for duration, letting the card catch up every slice, as a host does.
  void Run(Picoseconds duration, Picoseconds slice) {
    Gf1& card = *machine_.Card();
    for (Picoseconds done = 0; done < duration; done += slice) {
      machine_.Wait(slice);
      card.RenderUpTo(machine_.Now());
      output_.clear();
      card.TakeOutput(output_);
    }
  }

 private:
  static MachineProfile Profile() {
    MachineProfile profile;
    profile.port_access_cost = 0;
    return profile;
  }
  void Write8(uint8_t reg, uint8_t value) {
    machine_.PortWrite8(base_ + 0x103, reg);
    machine_.PortWrite8(base_ + 0x105, value);
  }
  void Write16(uint8_t reg, uint16_t value) {
    machine_.PortWrite8(base_ + 0x103, reg);
    machine_.PortWrite16(base_ + 0x104, value);
  }
  void Poke(uint32_t address, uint8_t value) {
    Write16(0x43, static_cast<uint16_t>(address));
    Write8(0x44, static_cast<uint8_t>(address >> 16));
    machine_.PortWrite8(base_ + 0x107, value);
  }

  Machine machine_;
  platform::MachineScope scope_;  // the machine's own timer handler runs on the current machine
  const uint16_t base_;
  std::vector<int16_t> output_;
};

// args: playing voices (of 14 active), slice in microseconds
void BM_Gf1Render(benchmark::State& state) {
  Bench bench;
  for (int voice = 0; voice < state.range(0); ++voice) bench.PlayVoice(static_cast<uint8_t>(voice));
  const Picoseconds slice = state.range(1) * platform::kPicosecondsPerMicrosecond;
  for (auto _ : state) bench.Run(platform::kPicosecondsPerSecond, slice);
  state.counters["audio_s_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Gf1Render)
    ->Args({8, 40'000})
    ->Args({4, 40'000})
    ->Args({8, 1'000})
    ->Args({0, 40'000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
