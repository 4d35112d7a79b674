#pragma once
// How long a run that ended by itself keeps its closing screen (the credits)
// on view: the window holds it this long unless a key ends the hold, and a
// recorded video ends on it held this long.

#include <chrono>

namespace host {

inline constexpr std::chrono::milliseconds kClosingScreenHold{10'000};

}  // namespace host
