#pragma once
// The keys a listener presses while music plays, from the bytes a terminal sends.

#include <string>
#include <string_view>
#include <vector>

namespace zwermplay {

enum class Key {
  kPause,
  kQuit,
  kBack,
  kForward,
  kNextModule,
  kPreviousModule,
  kLouder,
  kSofter,
  kSolo,     // the channel key that follows is soloed
  kAllOn,    // every channel sounds again
  kChannel,  // a channel's number key (KeyPress::channel)
  kHelp,
};

struct KeyPress {
  Key key;
  int channel = 0;  // 1 to 8 for kChannel
  bool operator==(const KeyPress&) const = default;
};

// Space or p pauses and resumes, as in the demo's window; q or Esc quits; the
// left and right arrows move an order back or forward; n (or the up arrow) and
// b (or the down arrow) move to the next and the previous module; + (or =) and - turn the
// volume up and down; 1 to 8 mute and unmute a channel, s and then a channel's
// number solos it, ! lets every channel sound; h (or ?) shows the keys.
// Anything else is passed over. An Esc that ends the bytes is the Esc key;
// one followed by more begins an arrow's sequence.
std::vector<KeyPress> ParseKeys(std::string_view typed);

// The keys for the listener, in lines of at most `columns` - 1 characters
// (each ends with a newline).
std::string KeysHelp(int columns);

}  // namespace zwermplay
