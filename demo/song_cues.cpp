#include "demo/song_cues.h"

namespace {

bool Meets(SongPathPosition position, SongPathPosition cue) {
  return position.order >= cue.order && position.row >= cue.row;
}

}  // namespace

std::optional<size_t> FirstCueNeverMet(const SongPath& path) {
  const std::vector<SongPathPosition>& positions = path.positions;
  size_t at = 0;  // where the last wait returned
  for (size_t cue = 0; cue < kSceneCues.size(); ++cue) {
    // From here to the end, then once round the loop up to here: after that
    // the path only repeats what was searched.
    size_t found = at;
    while (found < positions.size() && !Meets(positions[found], kSceneCues[cue])) ++found;
    if (found == positions.size()) {
      found = path.loop_start;
      while (found < at && !Meets(positions[found], kSceneCues[cue])) ++found;
      if (found >= at) return cue;
    }
    at = found;
  }
  return std::nullopt;
}
