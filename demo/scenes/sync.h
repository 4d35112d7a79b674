#pragma once
// Pacing by the music: the song-position test, the position wait, the pause
// in blanking waits, and the opening's beat flash on DAC entries 20..23.

#include <cstdint>

// What the last PositionReached saw: the order, the row (read only once the
// order was reached) and how many position queries it made.
struct PositionPoll {
  uint8_t order = 0;
  uint8_t row = 0;
  uint32_t queries = 0;

  bool operator==(const PositionPoll&) const = default;
};
extern PositionPoll LastPositionPoll;

// True once CurrentOrder >= order and CurrentRow >= row at the same poll (both
// unsigned); the row is read only when the order has been reached. Not a
// lexicographic test: (4, 63) while order 5 plays row 10 is still false.
bool PositionReached(uint8_t order, uint8_t row);
// Polls PositionReached until it holds, then logs the wait's return.
void WaitForPosition(uint8_t order, uint8_t row);
// n blanking waits in a row, about n scan lines.
void WaitBlanks(uint16_t n);
// Logs that a wait for (order, row) has returned, with the position that the
// last PositionReached saw (LastPositionPoll). Every loop that ends on a position calls it.
void LogPositionWait(uint8_t order, uint8_t row);

// Paints DAC entries 20..23 from picture 1's palette: all four from entry 18
// when flash_state is 1 (the uniform look), else entry 20 + k from 16 + k;
// then flips flash_state between 1 and 0.
void ToggleBeatFlash(uint8_t& flash_state);
// Flashes on every row that is a multiple of spacing (at least 1) until
// (order, row) is reached: one toggle at the first poll of each such row,
// latched by on_beat, which carries over from one call to the next.
void BeatFlashUntil(uint8_t order, uint8_t row, uint8_t spacing, uint8_t& flash_state, uint8_t& on_beat);
