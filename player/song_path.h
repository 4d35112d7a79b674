#pragma once
// The song's path: the positions CurrentOrder and CurrentRow report after
// each row step, worked out from the loaded song data without playing it.
//
// The path follows the row step's own rules: the order list up to SongLength
// (at most 128), the restart (RestartPosition below 0x78, else order 0; a
// jump target at or past the song's end restarts the same way), the position
// jump Bxx and the pattern break Dxy (both leave row 63 reported for the rest
// of their row; on one row both apply, and the highest channel's jump and
// break win), a break to row 64 or 65 starting the pattern at row 0.
//
// Nothing else moves the song: speed and tempo (F00 included) change only how
// long rows last, and this player ignores the pattern loop E6x and the
// pattern delay EEx. So the path is exact without playing. It records what
// each row sets of speed and tempo, from which the song's clock
// (player/song_clock.h) times the steps; whether a reader that polls less
// often than rows change sees every position is not the path's to say.

#include <cstddef>
#include <cstdint>
#include <vector>

struct SongPathPosition {
  uint8_t order;
  uint8_t row;
  bool operator==(const SongPathPosition&) const = default;
};

// What the row read at a step sets with Fxx, the last channel's value of each
// kind winning: 0 where it sets nothing.
struct SongPathTempo {
  uint8_t speed = 0;      // ticks per row, 1..31
  uint8_t tick_rate = 0;  // ticks per second, 12..102
  bool operator==(const SongPathTempo&) const = default;
};

// The song never ends: after its last entry the path goes on at loop_start
// for ever, so positions[loop_start .. end) repeat without end.
struct SongPath {
  // positions[0] as the load leaves the song (before the first row), then
  // one per row step.
  std::vector<SongPathPosition> positions;
  // tempo[i] for the row step that led to positions[i]; tempo[0] sets nothing.
  std::vector<SongPathTempo> tempo;
  size_t loop_start = 0;
};

// From the loaded song data (ChannelCount, SongLength, RestartPosition,
// OrderList, PatternStore), starting as a load leaves the song (before order
// 0 with no break pending) or, with start_order, as JumpToOrder leaves it
// (player/seek.h). Reads nothing else and changes nothing.
SongPath TraceSongPath(uint8_t start_order = 0);

// What CurrentOrder and CurrentRow give for the low bytes of OrderCounter and
// RowCounter, which name the next row: one below. A counter of 0 (before the
// first row, or after the jump B00) gives 0 rather than the wrapped 255,
// which is no entry at all.
inline uint8_t ReportedOrder(uint8_t order_counter) {
  return order_counter == 0 ? 0 : static_cast<uint8_t>(order_counter - 1);
}
inline uint8_t ReportedRow(uint8_t row_counter) { return static_cast<uint8_t>(row_counter - 1); }
