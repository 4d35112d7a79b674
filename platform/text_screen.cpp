/*
 * Holds the text screen's cells and cursor, which Teletype changes a byte at a time; explicit line
 * feeds and the wrap after column 79 share LineFeed, so the cursor stays inside the grid.
 */
#include "platform/text_screen.h"

#include <algorithm>

namespace platform {
namespace {
constexpr uint8_t kBell = 0x07;
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kCarriageReturn = 0x0D;
}  // namespace

void TextScreen::Clear() {
  cells_.fill(TextCell{});
  cursor_row_ = 0;
  cursor_column_ = 0;
}

void TextScreen::LineFeed() {
  if (cursor_row_ + 1 < kTextRows) {
    ++cursor_row_;
    return;
  }
  // The ranges overlap, which a forward copy allows because the destination begins before the
  // source. The cursor stays on the bottom row.
  std::copy(cells_.begin() + kTextColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kTextColumns, cells_.end(), TextCell{});
}

void TextScreen::Teletype(uint8_t byte) {
  switch (byte) {
    case kBell:
      return;
    case kBackspace:
      if (cursor_column_ > 0) --cursor_column_;
      return;
    case kLineFeed:
      LineFeed();
      return;
    case kCarriageReturn:
      cursor_column_ = 0;
      return;
    default:
      break;
  }
  cells_[static_cast<size_t>(cursor_row_) * kTextColumns + cursor_column_].character = byte;
  if (++cursor_column_ == kTextColumns) {
    cursor_column_ = 0;
    LineFeed();
  }
}

}  // namespace platform
