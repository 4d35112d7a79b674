#pragma once
// How the song's time runs: what the speed and tempo effect Fxx sets, and how
// a tick rate becomes the tempo clock's increment. Shared by the engine and
// the song's clock (player/song_clock.h), which follows them without playing.

#include <cstdint>

// While music plays the timer interrupts every 1193 periods of its input
// clock: about 1000.15 times a second.
inline constexpr uint16_t kPlayerTimerDivisor = 1193;

inline constexpr uint8_t kHighestSpeed = 31;

// Fxx with x of 1..31 sets the speed (ticks per row); F00 does nothing.
inline bool SetsSpeed(uint8_t param) { return param != 0 && param <= kHighestSpeed; }
// Fxx with x of 32..255 sets the tick rate 2x / 5: 12..102 ticks a second.
inline bool SetsTempo(uint8_t param) { return param > kHighestSpeed; }
inline uint16_t TickRateOfTempo(uint8_t param) { return static_cast<uint16_t>(2 * param / 5); }

// floor(q x 2^32 / 1000), which for q below 1000 is what the two 16-bit long
// divisions of q x 65536 by 1000 give.
inline uint32_t TempoIncrementOfTickRate(uint16_t q) {
  return static_cast<uint32_t>((static_cast<uint64_t>(q) << 32) / 1000);
}
// And back: the rate an increment was made from (the floor lost less than a tick in 1000).
inline uint16_t TickRateOfIncrement(uint32_t increment) {
  return static_cast<uint16_t>((uint64_t{increment} * 1000 + 0xFFFFFFFFu) >> 32);
}
