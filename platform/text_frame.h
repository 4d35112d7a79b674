#pragma once
// The picture of the text mode: the dot lines of the 720x400 frame, drawn from
// the text screen's cells through the character generator in the sixteen
// colours the video BIOS sets up for text, with the blinking cursor.
//
// Blinking runs on the VGA's own frame count: the cursor shows for 8 frames
// and hides for 8, blinking characters show for 16 and hide for 16. The cursor
// is the BIOS's default for 16-line characters, glyph lines 13 and 14 across
// the cell, in the cell's foreground colour.

#include <cstdint>
#include <optional>

#include "platform/text_screen.h"

namespace platform {

inline constexpr int kCursorFirstLine = 13;
inline constexpr int kCursorLastLine = 14;

struct TextBlink {
  bool cursor_shown = true;
  bool characters_shown = true;
};

// The blink phases of the frame with this number, counted from power-on.
TextBlink TextBlinkAt(uint64_t frame_index);

// 0x00RRGGBB of text colour 0..15.
uint32_t TextColour(int index);

// Draws glyph line glyph_line (0..15) of one row of cells into rgb (720 dots
// of red, green, blue). cursor_column is the cursor's column when it stands in
// this row.
void ComposeTextLine(const TextCell* row, int glyph_line, std::optional<int> cursor_column, TextBlink blink,
                     uint8_t* rgb);

}  // namespace platform
