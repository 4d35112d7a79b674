#pragma once
// The timer handler that drives the song, its install and removal, the song
// position reset before a load, and the tempo clock's rate.

#include <cstdint>

// Takes over vector 8 and runs the timer at about 1000 Hz, 50 ticks per second;
// clears the frequency and volume of the song's channels. Interrupts are
// disabled while it works. Never call it twice without RemoveTimerHandler.
void InstallTimerHandler();
// Gives the timer and vector 8 back to the system (18.2 Hz), then stops the
// song's voices.
void RemoveTimerHandler();
// Before a load: the next tick starts order 0 at row 0, at speed 6.
void ResetSongPosition();
// Sets the tempo clock to q ticks per second (12..102 from the tempo effect);
// the clock's accumulated fraction is kept.
void SetTickRate(uint16_t q);
// The handler on vector 8: counters, tempo clock, row step or effect tick,
// the two voice phases, and every 55th interrupt chained to the previous handler.
void TimerInterrupt();
