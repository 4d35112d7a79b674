/*
 * Draws text cells as dots, one glyph line of one row per call. The caller gets the blink phases
 * from TextBlinkAt and hands them to ComposeTextLine, which takes the glyph's bits, lets blinking
 * and then the cursor change them, and writes each dot through PutDot in a colour from TextColour.
 */
#include "platform/text_frame.h"

#include <array>

#include "platform/text_glyphs.h"
#include "platform/vga_default_palette.h"

namespace platform {
namespace {
constexpr uint64_t kCursorBlinkFrames = 8;
constexpr uint64_t kCharacterBlinkFrames = 16;
constexpr uint8_t kForegroundMask = 0x0F;
constexpr int kBackgroundShift = 4;
constexpr uint8_t kBackgroundMask = 0x07;
constexpr uint8_t kBlinkBit = 0x80;
constexpr uint16_t kWholeCell = (1u << kGlyphWidth) - 1;

std::array<uint32_t, 16> MakeTextColours() {
  const std::array<uint8_t, 768> dac = VgaDefaultPalette();
  std::array<uint32_t, 16> colours{};
  for (int i = 0; i < 16; ++i) {
    colours[i] = (uint32_t{WidenDacIntensity(dac[3 * i])} << 16) |
                 (uint32_t{WidenDacIntensity(dac[3 * i + 1])} << 8) | WidenDacIntensity(dac[3 * i + 2]);
  }
  return colours;
}

void PutDot(uint8_t*& out, uint32_t colour) {
  out[0] = static_cast<uint8_t>(colour >> 16);
  out[1] = static_cast<uint8_t>(colour >> 8);
  out[2] = static_cast<uint8_t>(colour);
  out += 3;
}
}  // namespace

TextBlink TextBlinkAt(uint64_t frame_index) {
  // Even spans show, odd ones hide: frame 20 gives 20 / 8 = 2, cursor shown, and 20 / 16 = 1,
  // blinking characters hidden.
  return {(frame_index / kCursorBlinkFrames) % 2 == 0, (frame_index / kCharacterBlinkFrames) % 2 == 0};
}

uint32_t TextColour(int index) {
  // Built once from the default palette, so DAC writes do not alter the text colours.
  static const std::array<uint32_t, 16> colours = MakeTextColours();
  return colours[index & 0x0F];
}

void ComposeTextLine(const TextCell* row, int glyph_line, std::optional<int> cursor_column, TextBlink blink,
                     uint8_t* rgb) {
  const bool cursor_line =
      blink.cursor_shown && glyph_line >= kCursorFirstLine && glyph_line <= kCursorLastLine;
  for (int column = 0; column < kTextColumns; ++column) {
    const TextCell cell = row[column];
    uint16_t dots = kCp437Glyphs[cell.character][glyph_line];
    if ((cell.attribute & kBlinkBit) != 0 && !blink.characters_shown) dots = 0;
    // Comes after the blink test so that the cursor shows over a hidden character; an empty
    // cursor_column matches no column.
    if (cursor_line && cursor_column == column) dots = kWholeCell;
    const uint32_t foreground = TextColour(cell.attribute & kForegroundMask);
    const uint32_t background = TextColour((cell.attribute >> kBackgroundShift) & kBackgroundMask);
    for (uint16_t bit = kGlyphLeftDot; bit != 0; bit >>= 1)
      PutDot(rgb, (dots & bit) != 0 ? foreground : background);
  }
}

}  // namespace platform
