#pragma once
// Virtual time of the stand-in PC and the rates of its oscillators.
//
// Every device computes the time of its n-th event from its own count, with
// exact integer arithmetic, so no rounding error can accumulate over a run.

#include <cstdint>

namespace platform {

// Virtual time in picoseconds since the machine was switched on.
using Picoseconds = int64_t;

inline constexpr Picoseconds kPicosecondsPerSecond = 1'000'000'000'000;
inline constexpr Picoseconds kPicosecondsPerMillisecond = 1'000'000'000;
inline constexpr Picoseconds kPicosecondsPerMicrosecond = 1'000'000;
inline constexpr Picoseconds kNever = INT64_MAX;

// Input clock of the programmable interval timer.
inline constexpr uint64_t kPitInputHz = 1'193'182;
// VGA dot clock in mode 13h and its line and frame geometry.
inline constexpr uint64_t kVgaDotClockHz = 25'175'000;
inline constexpr uint32_t kDotsPerLine = 800;
inline constexpr uint32_t kDisplayedDotsPerLine = 640;
inline constexpr uint32_t kLinesPerFrame = 449;
inline constexpr uint32_t kDisplayedLinesPerFrame = 400;
inline constexpr uint32_t kRetraceStartLine = 412;
inline constexpr uint32_t kRetraceEndLine = 414;  // first line after the retrace
// Base of the card's output rate: rate = kGf1RateNumeratorHz / active voices.
inline constexpr uint64_t kGf1RateNumeratorHz = 617'400;

// floor(count * period_numerator * 10^12 / hz), computed in 128 bits: the time of
// the count-th event of a clock whose events are period_numerator cycles of hz apart.
inline Picoseconds EventTime(uint64_t count, uint64_t period_numerator, uint64_t hz) {
  const unsigned __int128 product =
      static_cast<unsigned __int128>(count) * period_numerator * kPicosecondsPerSecond;
  return static_cast<Picoseconds>(product / hz);
}

// The index of the last event of such a clock at or before time t (event 0 is at time 0).
inline uint64_t LastEventIndexAt(Picoseconds t, uint64_t period_numerator, uint64_t hz) {
  if (t < 0) return 0;
  const unsigned __int128 product = static_cast<unsigned __int128>(t) * hz;
  const unsigned __int128 period = static_cast<unsigned __int128>(period_numerator) * kPicosecondsPerSecond;
  // Event n happens at floor(n * period / hz) <= t  <=>  n * period < (t + 1) * hz.
  const unsigned __int128 limit = product + hz;
  return static_cast<uint64_t>((limit - 1) / period);
}

}  // namespace platform
