#pragma once
// The keys that steer a run, the same in every front end that has a
// keyboard (the window, the page, zwermplay's terminal): one table, so that
// they cannot drift apart. A key is named by the character it types (Esc by
// its control character), which is also how SDL, a terminal and the page's
// key events name these keys.

#include <optional>
#include <span>

namespace host {

enum class RunRequest {
  kStop,         // the music stops at once and the program ends as after its end
  kTogglePause,  // the machine and the sound stop together, and go on again
};

struct RunKey {
  char32_t code;  // letters in lower case; either case asks the same
  RunRequest request;
};

inline constexpr RunKey kRunKeys[] = {
    {U'\x1b', RunRequest::kStop},
    {U' ', RunRequest::kTogglePause},
    {U'p', RunRequest::kTogglePause},
};

// The request of the key that types code, if it is one of the table's.
std::optional<RunRequest> RunRequestForKey(char32_t code);

}  // namespace host
