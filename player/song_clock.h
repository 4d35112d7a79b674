#pragma once
// The timer's tempo clock followed along the song's path without playing: on
// which interrupt each row step comes, by the engine's own arithmetic. With
// the path (player/song_path.h) it gives the song's time exactly.

#include <cstdint>

#include "player/engine/tempo_rules.h"  // kPlayerTimerDivisor, for the interrupts' time
#include "player/song_path.h"

struct SongClock {
  uint32_t increment;       // as TempoIncrement
  uint32_t accumulator;     // as TempoAccumulator
  uint16_t tick_countdown;  // as SongPosition.TickCountdown
  uint16_t speed;           // as SongPosition.Speed
};

// The clock as StartMusic finds it after a load, or after JumpToOrder before it.
SongClock StartingSongClock();
// The clock as the engine has it now, between two interrupts.
SongClock CurrentSongClock();

// Takes the clock to the next row step and the settings that row makes;
// returns the interrupts that took (the step comes on the last of them).
uint64_t AdvanceToRowStep(SongClock& clock, const SongPathTempo& row);

// The timer interrupts from the clock's state to step `step` of the path,
// which past its end goes round its loop (step 0: none).
uint64_t InterruptsToStep(const SongPath& path, SongClock clock, uint64_t step);
