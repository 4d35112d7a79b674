#pragma once
// The zwermplay program: options in, exit code out.

#include <cstdio>

namespace zwermplay {

// out receives --info and --timeline, err the messages and the progress line.
int RunZwermplay(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

}  // namespace zwermplay
