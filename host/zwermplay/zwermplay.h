#pragma once
// The zwermplay program: options in, exit code out.

#include <cstdio>

namespace zwermplay {

// An output (a sound file, or what goes to out) cannot be written.
inline constexpr int kExitOutputFailed = 1;

// out receives --info and --timeline, err the messages and the progress line.
int RunZwermplay(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

}  // namespace zwermplay
