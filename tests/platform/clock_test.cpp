/*
 * Checks that event times come from the event number without accumulated rounding, and that the
 * lookup by time inverts them.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(EventTime, TimerInterruptsOverADayDoNotDrift) {
  // Divisor 1193: the n-th interrupt at floor(n * 1193 s / 1193182).
  const uint64_t per_day = 86'400ull * kPitInputHz / 1193;
  const Picoseconds t = EventTime(per_day, 1193, kPitInputHz);
  EXPECT_EQ(t, static_cast<Picoseconds>(static_cast<unsigned __int128>(per_day) * 1193 *
                                        kPicosecondsPerSecond / kPitInputHz));
  // Rounding per_day down leaves the last interrupt less than one period short of the day: 1193 /
  // 1193182 s is 0.99985 ms, just inside the tolerance.
  EXPECT_NEAR(static_cast<double>(t) / kPicosecondsPerSecond, 86'400.0, 0.001);
}

TEST(LastEventIndexAt, InvertsEventTime) {
  for (uint64_t n : {0ull, 1ull, 2ull, 449ull, 1'000'003ull, 2'700'000'000ull}) {
    const Picoseconds t = EventTime(n, kDotsPerLine, kVgaDotClockHz);
    EXPECT_EQ(LastEventIndexAt(t, kDotsPerLine, kVgaDotClockHz), n);
    // One picosecond before event n + 1 the last event is still n.
    EXPECT_EQ(
        LastEventIndexAt(EventTime(n + 1, kDotsPerLine, kVgaDotClockHz) - 1, kDotsPerLine, kVgaDotClockHz),
        n);
  }
}

}  // namespace
}  // namespace platform
