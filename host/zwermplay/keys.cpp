/*
 * Turns a run of terminal bytes into key presses, and lays out the help text for a given width.
 * ParseKeys walks the bytes once and keeps nothing between calls; at an Esc it hands over to
 * ReadSequence, which returns the index to go on from. Other bytes are tried as a channel digit,
 * then against the run's shared key table, then against the player's own, and one that matches
 * nothing is dropped.
 */
#include "host/zwermplay/keys.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "host/run/run_keys.h"

namespace zwermplay {
namespace {

constexpr char kEscape = 0x1B;

// The end of an escape sequence that starts at typed[at] (the Esc), and the
// key it stands for, if any: CSI "Esc [ params final" and SS3 "Esc O final".
size_t ReadSequence(std::string_view typed, size_t at, std::vector<KeyPress>& keys) {
  size_t i = at + 1;
  if (i == typed.size()) {
    keys.push_back({Key::kQuit});
    return i;
  }
  if (typed[i] != '[' && typed[i] != 'O') {
    keys.push_back({Key::kQuit});  // Esc followed by an ordinary key: both count
    // The index stays on the byte after the Esc, so ParseKeys reads it next: Esc n gives kQuit,
    // then kNextModule.
    return i;
  }
  ++i;
  while (i < typed.size() && typed[i] >= 0x20 && typed[i] <= 0x3F) ++i;  // parameters and intermediates
  // A sequence cut off before its final byte gives no key, not even kQuit.
  if (i == typed.size()) return i;
  // The parameters were skipped unread, so an arrow with a modifier, such as Esc [ 1 ; 5 C, still
  // counts as kForward.
  const char final_byte = typed[i];
  if (final_byte == 'A') keys.push_back({Key::kNextModule});
  if (final_byte == 'B') keys.push_back({Key::kPreviousModule});
  if (final_byte == 'C') keys.push_back({Key::kForward});
  if (final_byte == 'D') keys.push_back({Key::kBack});
  return i + 1;
}

}  // namespace

std::string KeysHelp(int columns) {
  static constexpr std::string_view kItems[] = {"keys:",
                                                "space or p pause/resume,",
                                                "q or Esc quit,",
                                                "left/right order back/forward,",
                                                "n/b next/previous module,",
                                                "+/- volume,",
                                                "1-8 mute a channel,",
                                                "s and 1-8 solo it,",
                                                "! all channels,",
                                                "h keys"};
  // The floor of 1 keeps the width positive for a columns of 0 or 1, before the cast to an
  // unsigned size.
  const size_t width = static_cast<size_t>(std::max(columns - 1, 1));
  std::string help;
  std::string line;
  for (std::string_view item : kItems) {
    if (!line.empty() && line.size() + 1 + item.size() > width) {
      help += line + "\n";
      line.clear();
    }
    // An item wider than the whole line is cut to fit.
    line += (line.empty() ? "" : " ") + std::string(item.substr(0, width));
  }
  return help + line + "\n";
}

std::vector<KeyPress> ParseKeys(std::string_view typed) {
  // The player's own keys of one byte each; space and p come from the run's key table.
  static constexpr std::pair<char, Key> kByteKeys[] = {
      {'q', Key::kQuit},   {'Q', Key::kQuit},   {'n', Key::kNextModule}, {'b', Key::kPreviousModule},
      {'+', Key::kLouder}, {'=', Key::kLouder}, {'-', Key::kSofter},     {'_', Key::kSofter},
      {'s', Key::kSolo},   {'!', Key::kAllOn},  {'h', Key::kHelp},       {'H', Key::kHelp},
      {'?', Key::kHelp},
  };
  std::vector<KeyPress> keys;
  for (size_t i = 0; i < typed.size();) {
    const char c = typed[i];
    if (c == kEscape) {
      i = ReadSequence(typed, i, keys);
      continue;
    }
    ++i;
    if (c >= '1' && c <= '8') {
      keys.push_back({Key::kChannel, c - '0'});
      continue;
    }
    // This lookup comes before kByteKeys, so a byte in both tables takes the run's meaning; a
    // request other than kStop becomes kPause.
    if (const std::optional<host::RunRequest> request =
            host::RunRequestForKey(static_cast<unsigned char>(c))) {
      keys.push_back({*request == host::RunRequest::kStop ? Key::kQuit : Key::kPause});
      continue;
    }
    for (const auto& [byte, key] : kByteKeys) {
      if (c == byte) keys.push_back({key});
    }
  }
  return keys;
}

}  // namespace zwermplay
