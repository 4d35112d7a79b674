#pragma once
// The music's time on the stand-in PC's clock: the player's timer interrupts
// come at the programmable timer's input rate divided by the player's divisor.

#include <cstdint>

#include "platform/clock.h"
#include "player/song_clock.h"  // kPlayerTimerDivisor

namespace host {

// The time of that many timer interrupts while music plays.
inline double InterruptSeconds(uint64_t interrupts) {
  return static_cast<double>(interrupts) * kPlayerTimerDivisor / static_cast<double>(platform::kPitInputHz);
}

}  // namespace host
