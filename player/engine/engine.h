#pragma once
// The engine's entry points the interface layer calls: the timer handler that
// drives the song, its install and removal, and the song position counters.
// The engine's shared state (SongPosition, ChannelState, the tempo clock) is
// declared in player/engine/engine_state.h.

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
// Before a load, which overwrites the card's memory: every channel is left without an instrument and
// sample, and no voice counts as holding a sample's bounds. The rest of the records (volume, period,
// effect memories) stays.
void ForgetChannelSamples();
// Sets the tempo clock to q ticks per second (12..102 from the tempo effect);
// the clock's accumulated fraction is kept.
void SetTickRate(uint16_t q);
// The handler on vector 8: counters, tempo clock, row step or effect tick,
// the two voice phases, and every 55th interrupt chained to the previous handler.
void TimerInterrupt();

// Low bytes of the song position counters: the position of the next row.
uint8_t GetOrderCounter();
uint8_t GetRowCounter();
// Interrupts since InstallTimerHandler, read as one value.
uint32_t GetMillisecondCount();

// Back to the engine state at program start: position, tempo clock, channel
// records, previous vector (for tests).
void ResetEngine();
