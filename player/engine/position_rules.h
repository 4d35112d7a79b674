#pragma once
// How the song moves between orders: the rules the row step and the jump and
// break effects follow, shared with the song's path (player/song_path.h),
// which follows them without playing.

#include <cstdint>

#include "player/song/song.h"

inline constexpr uint16_t kRestartLimit = 0x78;  // a restart byte from here on restarts at order 0

// A header may claim more entries than the order list holds; only those it holds are played.
inline uint16_t PlayedSongLength() { return SongLength < kOrderListEntries ? SongLength : kOrderListEntries; }

// The order-list entry a pattern change plays for the order counter's low
// byte: itself, or the restart once it is at or past the song's end. Always
// below 128: a restart is below 0x78 and any other value below the played
// song length.
inline uint8_t OrderAtPatternChange(uint8_t order_counter) {
  if (order_counter < PlayedSongLength()) return order_counter;
  return RestartPosition < kRestartLimit ? RestartPosition : 0;
}

// The row a pattern starts at after a break to break_row. A break to row 64
// or 65 (from D5E and D5F) would read past the pattern: it starts at row 0.
inline uint16_t FirstRowAfterBreak(uint16_t break_row) { return break_row < kRowsPerPattern ? break_row : 0; }

// The break row of the pattern break Dxy: 10x + y, read as decimal digits
// (so D1F gives 25); D64 and above break to row 63.
inline uint8_t BreakRowOfParameter(uint8_t param) {
  constexpr uint8_t kBreakRowLimit = 0x64;
  constexpr uint8_t kLastBreakParameter = 0x63;
  const uint8_t p = param < kBreakRowLimit ? param : kLastBreakParameter;
  return static_cast<uint8_t>((p & 0x0F) + 10 * (p >> 4));
}
