#include "player/song_path.h"

#include <map>
#include <tuple>

#include "player/engine/effects.h"
#include "player/engine/engine_state.h"
#include "player/engine/position_rules.h"
#include "player/engine/tempo_rules.h"
#include "player/song/song.h"

namespace {

constexpr uint16_t kLastPatternRow = kRowsPerPattern - 1;

// The part of SongPosition that decides where the song goes: the counters
// before a row step. The pattern's place in the store follows from them.
struct PathState {
  uint16_t order_counter = 0;
  uint16_t row_counter = kRowsPerPattern;
  uint16_t break_row = 0;
  uint32_t row_pointer = 0;

  // What decides the rest of the path. While a pattern plays, that is the
  // whole state; at a pattern change only the entry it will play and the
  // break row count, as the pointer is computed afresh.
  auto Key() const {
    if (row_counter < kRowsPerPattern)
      return std::make_tuple(order_counter, row_counter, break_row, row_pointer);
    const uint16_t entry = OrderAtPatternChange(static_cast<uint8_t>(order_counter));
    return std::make_tuple(entry, uint16_t{kRowsPerPattern}, break_row, uint32_t{0});
  }
  SongPathPosition Reported() const {
    return {ReportedOrder(static_cast<uint8_t>(order_counter)),
            ReportedRow(static_cast<uint8_t>(row_counter))};
  }
};

void ChangePattern(PathState& s) {
  s.order_counter = OrderAtPatternChange(static_cast<uint8_t>(s.order_counter));
  const uint32_t channels = static_cast<uint32_t>(PlayedChannels());
  const uint16_t first_row = FirstRowAfterBreak(s.break_row);
  s.row_pointer = (OrderList[s.order_counter] * kRowsPerPattern + first_row) * channels * kCellBytes;
  s.row_counter = first_row;
  s.break_row = 0;
  ++s.order_counter;
}

// One row step as far as the position and the time go: the jumps, breaks,
// speeds and tempos of the row's cells, in channel order, so the highest
// channel's values win.
SongPathTempo StepRow(PathState& s) {
  if (s.row_counter >= kRowsPerPattern) ChangePattern(s);
  SongPathTempo tempo;
  const uint32_t channels = static_cast<uint32_t>(PlayedChannels());
  for (uint32_t k = 0; k < channels; ++k) {
    const uint32_t cell = s.row_pointer + k * kCellBytes;
    const uint8_t effect = PatternStoreByte(cell + 2) & 0x0F;
    const uint8_t param = PatternStoreByte(cell + 3);
    if (effect == kEffectPositionJump) {
      s.row_counter = kLastPatternRow;
      s.order_counter = static_cast<uint16_t>((s.order_counter & 0xFF00) | param);
    } else if (effect == kEffectPatternBreak) {
      s.row_counter = kLastPatternRow;
      s.break_row = BreakRowOfParameter(param);
    } else if (effect == kEffectSpeedTempo && SetsSpeed(param)) {
      tempo.speed = param;
    } else if (effect == kEffectSpeedTempo && SetsTempo(param)) {
      tempo.tick_rate = static_cast<uint8_t>(TickRateOfTempo(param));
    }
  }
  ++s.row_counter;
  s.row_pointer += channels * kCellBytes;
  return tempo;
}

}  // namespace

SongPath TraceSongPath(uint8_t start_order) {
  SongPath path;
  PathState state;
  state.order_counter = start_order;
  path.positions.push_back(state.Reported());
  path.tempo.emplace_back();
  // The state before each row step, and the step it came before: the first
  // state met twice closes the loop. There are at most a few tens of
  // thousands of states (orders, rows and break rows), so this ends.
  std::map<decltype(state.Key()), size_t> step_of_state;
  for (size_t step = 1;; ++step) {
    const auto [seen, is_new] = step_of_state.emplace(state.Key(), step);
    if (!is_new) {
      path.loop_start = seen->second;
      return path;
    }
    path.tempo.push_back(StepRow(state));
    path.positions.push_back(state.Reported());
  }
}
