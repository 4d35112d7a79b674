#pragma once
// The demo's one way to fail: a one-line report that names the code and the
// file, then the end of the program with that code.

#include <string_view>

[[noreturn]] void EndWithError(int code, std::string_view file_name, std::string_view reason);
