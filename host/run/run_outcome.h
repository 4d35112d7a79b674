#pragma once
// How one run of the program on a machine ended, the same for every front end.

#include "demo/fatal_error.h"
#include "system/exit_codes.h"

namespace host {

// An output failed mid-run (a full disk): the run ends there.
inline constexpr int kExitOutputFailed = 2;
// The song can never reach a position the scenes wait for: the run would
// never end, so it does not start (as for music that does not load).
inline constexpr int kExitSongNeverMeetsTheScenes = kExitModuleNotLoaded;

enum class RunEnd {
  kByItself,      // the program's end, or its exit service: its own exit code
  kStopped,       // the user's stop: exit code 0
  kTimeLimit,     // the time limit: kExitTimeLimit
  kOutputFailed,  // kExitOutputFailed
  kRefused,       // the song pre-check: kExitSongNeverMeetsTheScenes
};

struct RunOutcome {
  RunEnd end = RunEnd::kByItself;
  int exit_code = 0;
  bool operator==(const RunOutcome&) const = default;
};

}  // namespace host
