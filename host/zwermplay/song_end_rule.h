#pragma once
// Where a run of a song ends, by zwermplay's rule: a time through the song
// ends where it starts a pattern at an order it has already played in that
// time, and the run ends after `loops` times through; with neither loops nor
// a length of time asked for, after once through. With only a length of time
// the times through are counted but end nothing. The renderer follows it as
// the music plays and the song's plan follows it along the song's path, so
// the two agree.

#include <array>
#include <cstdint>
#include <optional>

namespace zwermplay {

class SongEndRule {
 public:
  SongEndRule(std::optional<int> loops, bool timed) : loops_(loops), timed_(timed) {}

  // At the start of each pattern, with the order it plays: whether the run ends there.
  bool EndsAtPattern(uint8_t order) {
    if (!played_[order]) {
      played_[order] = true;
      return false;
    }
    ++times_through_;
    if (loops_ ? times_through_ >= *loops_ : !timed_) return true;
    played_.fill(false);  // the next time through starts here
    played_[order] = true;
    return false;
  }

  // A listener's move: the next pattern begins a new time through.
  void StartAfresh() { played_.fill(false); }

  // False for a run that only a length of time ends.
  bool CanEnd() const { return loops_.has_value() || !timed_; }

 private:
  std::optional<int> loops_;
  bool timed_;
  std::array<bool, 256> played_{};
  int times_through_ = 0;
};

}  // namespace zwermplay
