// Card detection from the ULTRASND variable of the program's environment
// block: NAME=value entries, each ending in 0, the block ending in an empty
// entry.
#include "player/detect_gus.h"

#include <cstring>

#include "platform/pc.h"
#include "player/entry_points.h"
#include "player/player.h"

namespace {

constexpr uint16_t kEnvironmentSegmentWord = 0x2C;  // in the program segment prefix
constexpr size_t kBufferChars = 255;
constexpr char kVariableName[] = "ULTRASND";

struct TextBuffer {
  char text[kBufferChars + 1] = {};
  size_t length = 0;
  void Append(char c) {
    if (length < kBufferChars) text[length++] = c;
  }
  bool Is(const char* name) const {
    return length == std::strlen(name) && std::memcmp(text, name, length) == 0;
  }
};

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The first three characters of the value are read as hexadecimal digits
// ("220,1,1,11,7" gives 0x220); the rest is the card's DMA and interrupt
// settings, which the player does not use.
//
// A value that is shorter than three characters, or whose first three are not
// all decimal digits, names no port a card could sit at: it is treated as no
// card at all, like an empty value (GusPort keeps its value, GusPresent stays
// false).
//
// An entry "ULTRASND" without "=" has no value: it does not match, so the
// text of the entry after it is never taken for the card's setting.
void DetectGus() {
  const uint16_t environment = pc::PeekWord(pc::DosGetPsp(), kEnvironmentSegmentWord);
  uint16_t index = 0;
  TextBuffer name;
  bool found = false;
  while (!found) {
    name = TextBuffer{};
    char c;
    while ((c = static_cast<char>(pc::PeekByte(environment, index))) != '=' && c != 0) {
      name.Append(c);
      ++index;
    }
    found = c == '=' && name.Is(kVariableName);
    if (!found) {
      while (pc::PeekByte(environment, index) != 0) ++index;
    }
    ++index;
    if (!found && pc::PeekByte(environment, index) == 0) break;
  }
  if (!found) return;

  TextBuffer value;
  for (char c; (c = static_cast<char>(pc::PeekByte(environment, index))) != 0 && value.length < kBufferChars;
       ++index) {
    value.Append(c);
  }
  if (value.length < 3 || !IsDecimalDigit(value.text[0]) || !IsDecimalDigit(value.text[1]) ||
      !IsDecimalDigit(value.text[2])) {
    return;
  }
  const uint16_t port =
      static_cast<uint16_t>((value.text[0] - '0') * 256 + (value.text[1] - '0') * 16 + (value.text[2] - '0'));
  SetGusPort(port);
  GusPresent = true;
}
