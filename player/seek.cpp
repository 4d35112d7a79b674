#include "player/seek.h"

#include "player/engine/engine_state.h"

void JumpToOrder(uint8_t order) {
  SongPosition.OrderCounter = order;
  SongPosition.RowCounter = 64;  // a pattern change comes first
  SongPosition.BreakRow = 0;
  SongPosition.TickCountdown = 1;  // on the next tick
}
