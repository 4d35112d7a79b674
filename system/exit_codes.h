#pragma once
// The exit code a run of the program on a machine ends with when the host's
// time limit ends it, rather than the program itself: 124, as `timeout`
// reports it. The program's own codes are the demo's (demo/fatal_error.h).

inline constexpr int kExitTimeLimit = 124;
