#pragma once
// The longest run a time limit may ask for, in seconds of virtual time: the
// same for zwermvonk's --max-seconds and the page's max-seconds.

namespace host {

inline constexpr double kLongestRunSeconds = 1e6;

}  // namespace host
