#pragma once
// The keys a listener presses while music plays, from the bytes a terminal sends.

#include <string>
#include <string_view>
#include <vector>

namespace zwermplay {

enum class Key { kPause, kQuit, kBack, kForward, kLouder, kSofter, kHelp };

// Space pauses and resumes; q or Esc quits; the left and right arrows move an
// order back or forward; + (or =) and - turn the volume up and down; h (or
// ?) shows the keys. Anything else is passed over. An Esc that ends the bytes
// is the Esc key; one followed by more begins an arrow's sequence.
std::vector<Key> ParseKeys(std::string_view typed);

// The keys for the listener, in lines of at most `columns` - 1 characters
// (each ends with a newline).
std::string KeysHelp(int columns);

}  // namespace zwermplay
