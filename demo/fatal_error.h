#pragma once
// The demo's one way to fail: a one-line report that names the code (and the
// file, where there is one), then the end of the program with that code.

#include <string_view>

// The exit codes of the failures.
inline constexpr int kExitModuleNotLoaded = 1;  // the music cannot be loaded
inline constexpr int kExitReadPastEnd = 100;  // the picture library ends inside a record or breaks its limits
inline constexpr int kExitHeapExhausted = 203;  // the heap cannot supply a block

// "Error <code>: <reason>".
[[noreturn]] void EndWithError(int code, std::string_view reason);
// "Error <code>: <file_name>: <reason>".
[[noreturn]] void EndWithError(int code, std::string_view file_name, std::string_view reason);
