#include "player/song_clock.h"

#include "player/engine/engine_state.h"
#include "player/engine/tempo_rules.h"

namespace {

constexpr uint16_t kSpeedAfterLoad = 6;
constexpr uint64_t kCarry = uint64_t{1} << 32;

// The interrupts up to the next tick: the first addition that carries out of bit 31.
uint64_t AdvanceToTick(SongClock& clock) {
  const uint64_t interrupts = (kCarry - clock.accumulator + clock.increment - 1) / clock.increment;
  clock.accumulator = static_cast<uint32_t>(clock.accumulator + interrupts * clock.increment);
  return interrupts;
}

}  // namespace

SongClock StartingSongClock() { return {kInitialTempoIncrement, 0, 1, kSpeedAfterLoad}; }

SongClock CurrentSongClock() {
  return {TempoIncrement, TempoAccumulator, SongPosition.TickCountdown, SongPosition.Speed};
}

uint64_t AdvanceToRowStep(SongClock& clock, const SongPathTempo& row) {
  uint64_t interrupts = 0;
  do {
    interrupts += AdvanceToTick(clock);
  } while (--clock.tick_countdown != 0);
  // The row step reloads the countdown, then the row's speed and tempo take hold.
  clock.tick_countdown = clock.speed;
  if (row.speed != 0) clock.speed = clock.tick_countdown = row.speed;
  if (row.tick_rate != 0) clock.increment = TempoIncrementOfTickRate(row.tick_rate);
  return interrupts;
}

uint64_t InterruptsToStep(const SongPath& path, SongClock clock, uint64_t step) {
  const size_t length = path.positions.size();
  const size_t cycle = length - path.loop_start;
  uint64_t interrupts = 0;
  for (uint64_t k = 1; k <= step; ++k) {
    const uint64_t at = k < length ? k : path.loop_start + (k - path.loop_start) % cycle;
    interrupts += AdvanceToRowStep(clock, path.tempo[at]);
  }
  return interrupts;
}
