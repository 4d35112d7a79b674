#include "host/zwermplay/song_plan.h"

#include "host/common/song_time.h"

namespace zwermplay {
namespace {

// The rule sees a pattern start where the reported position changes after row 63.
bool StartsPattern(const SongPathPosition& before, const SongPathPosition& after) {
  return after != before && before.row == 63;
}

}  // namespace

std::optional<double> PlanRunSeconds(uint8_t start_order, SongClock clock, SongEndRule rule) {
  if (!rule.CanEnd()) return std::nullopt;
  const SongPath path = TraceSongPath(start_order);
  const size_t length = path.positions.size();
  const size_t cycle = length - path.loop_start;
  // Step k of the endless path: once past the traced steps, round the loop.
  auto at = [&](size_t k) { return k < length ? k : path.loop_start + (k - path.loop_start) % cycle; };
  bool repeats_a_start = false;
  for (size_t k = length; k < length + cycle; ++k) {
    repeats_a_start = repeats_a_start || StartsPattern(path.positions[at(k - 1)], path.positions[at(k)]);
  }
  if (!repeats_a_start) return std::nullopt;
  // Each round of the loop ends a time through at least once, so this ends.
  uint64_t interrupts = 0;
  for (size_t k = 1;; ++k) {
    interrupts += AdvanceToRowStep(clock, path.tempo[at(k)]);
    const SongPathPosition& before = path.positions[at(k - 1)];
    const SongPathPosition& after = path.positions[at(k)];
    if (StartsPattern(before, after) && rule.EndsAtPattern(after.order))
      return host::InterruptSeconds(interrupts);
  }
}

}  // namespace zwermplay
