#pragma once
// The text-mode screen (mode 3): 80x25 cells of a code page 437 character and
// its attribute, and the hardware cursor, written the way the video BIOS's
// teletype service writes them.
//
// An attribute's low nibble is the foreground colour, bits 4 to 6 the
// background, bit 7 makes the character blink.

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;
// Light grey on black, what a mode set fills the screen with.
inline constexpr uint8_t kDefaultTextAttribute = 0x07;

struct TextCell {
  uint8_t character = ' ';
  uint8_t attribute = kDefaultTextAttribute;
  bool operator==(const TextCell&) const = default;
};

class TextScreen {
 public:
  TextScreen() { Clear(); }

  // As a mode set leaves it: blanks in the default attribute, cursor top left.
  void Clear();

  // One byte through the teletype: BEL sounds (nothing is drawn), BS moves
  // the cursor left within the line, LF moves it down, CR to the line's
  // start; every other byte is drawn at the cursor in the cell's attribute
  // and moves it on, to the next line after the last column. Moving down from
  // the bottom line scrolls the screen up by a line and blanks the new one.
  void Teletype(uint8_t byte);

  const TextCell* Row(int row) const { return &cells_[static_cast<std::size_t>(row) * kTextColumns]; }
  int CursorRow() const { return cursor_row_; }
  int CursorColumn() const { return cursor_column_; }

 private:
  void LineFeed();

  std::array<TextCell, kTextColumns * kTextRows> cells_{};
  int cursor_row_ = 0;
  int cursor_column_ = 0;
};

}  // namespace platform
