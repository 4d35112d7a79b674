#include "demo/song_cues.h"

namespace {

bool Meets(SongPathPosition position, SongPathPosition cue) {
  return position.order >= cue.order && position.row >= cue.row;
}

// The cues waited for in turn: the first never met, or the step of the
// endless path (past its end it goes round the loop) at which the last one is.
struct CueWalk {
  std::optional<size_t> never_met;
  uint64_t last_step = 0;
};

CueWalk WalkCues(const SongPath& path) {
  const std::vector<SongPathPosition>& positions = path.positions;
  size_t at = 0;        // where the last wait returned
  uint64_t rounds = 0;  // times round the loop before it
  for (size_t cue = 0; cue < kSceneCues.size(); ++cue) {
    // From here to the end, then once round the loop up to here: after that
    // the path only repeats what was searched.
    size_t found = at;
    while (found < positions.size() && !Meets(positions[found], kSceneCues[cue])) ++found;
    if (found == positions.size()) {
      found = path.loop_start;
      while (found < at && !Meets(positions[found], kSceneCues[cue])) ++found;
      if (found >= at) return {cue, 0};
      ++rounds;
    }
    at = found;
  }
  return {std::nullopt, at + rounds * (positions.size() - path.loop_start)};
}

}  // namespace

std::optional<size_t> FirstCueNeverMet(const SongPath& path) { return WalkCues(path).never_met; }

std::optional<uint64_t> StepMeetingTheLastCue(const SongPath& path) {
  const CueWalk walk = WalkCues(path);
  if (walk.never_met) return std::nullopt;
  return walk.last_step;
}
