#pragma once
// For hosts that let a listener move through the song; the demo never seeks.

#include <cstdint>

// The next tick reads the first row of the pattern at order-list entry
// `order`; an entry at or past the song's end goes where the song goes at its
// end. The row playing is cut short; speed, tempo and what the channels play
// stay as they are. Call between two interrupts, with a module loaded.
void JumpToOrder(uint8_t order);
