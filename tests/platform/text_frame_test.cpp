// The text mode's picture: glyph dots in the attribute's colours, blinking and the cursor.
#include "platform/text_frame.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "platform/text_glyphs.h"
#include "tests/platform/text_cells.h"

namespace platform {
namespace {

using text_cells::CellDots;

// One row of cells drawn line by line into a frame of 16 lines.
Frame DrawRow(const std::array<TextCell, kTextColumns>& row, std::optional<int> cursor_column,
              TextBlink blink) {
  Frame frame;
  frame.MakeBlack(false);
  for (int line = 0; line < kGlyphHeight; ++line) {
    ComposeTextLine(row.data(), line, cursor_column, blink,
                    &frame.rgb[static_cast<size_t>(line) * kTextFrameWidth * 3]);
  }
  return frame;
}

std::array<TextCell, kTextColumns> BlankRow() {
  std::array<TextCell, kTextColumns> row;
  row.fill(TextCell{});
  return row;
}

TEST(TextFrame, GlyphsShowInTheirAttributesForegroundOnItsBackgroundAndBlinkingOnesHideInTheirPhase) {
  const CellDots whole = text_cells::LitLines({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
  struct Case {
    int column;
    TextCell cell;
    uint32_t foreground;
    uint32_t background;
    CellDots dots;  // the foreground's dots while blinking characters show
  };
  // Bit 7 of the attribute is the blink bit, never a bright background.
  const Case cases[] = {
      {0, {'A', 0x07}, 0xAAAAAA, 0x000000, text_cells::Glyph('A')},         // light grey on black
      {1, {0xDB, 0x1E}, 0xFFFF55, 0x0000AA, whole},                         // full block, yellow on blue
      {2, {' ', 0x70}, 0x000000, 0xAAAAAA, CellDots{}},                     // black on light grey
      {3, {0xCD, 0x4F}, 0xFFFFFF, 0xAA0000, text_cells::LitLines({7, 9})},  // double rule, white on red
      {4, {'B', 0x9E}, 0xFFFF55, 0x0000AA, text_cells::Glyph('B')},         // blinking yellow on blue
      {5, {'C', 0xC7}, 0xAAAAAA, 0xAA0000, text_cells::Glyph('C')},         // blinking light grey on red
      {6, {0xDB, 0xF0}, 0x000000, 0xAAAAAA, whole},                         // blinking black on light grey
      {79, {'z', 0x0A}, 0x55FF55, 0x000000, text_cells::Glyph('z')},        // light green, in the last column
  };
  std::array<TextCell, kTextColumns> row = BlankRow();
  for (const Case& c : cases) row[c.column] = c.cell;
  for (const bool characters_shown : {true, false}) {
    const Frame frame = DrawRow(row, std::nullopt, {true, characters_shown});
    for (const Case& c : cases) {
      const bool hidden = !characters_shown && (c.cell.attribute & 0x80) != 0;
      const CellDots shown = hidden ? CellDots{} : c.dots;
      CellDots background = shown;
      for (uint16_t& line : background) line = static_cast<uint16_t>(~line & 0x1FF);
      EXPECT_EQ(text_cells::DotsIn(frame, 0, c.column, c.foreground), shown)
          << c.column << (characters_shown ? " shown" : " hidden");
      EXPECT_EQ(text_cells::DotsIn(frame, 0, c.column, c.background), background)
          << c.column << (characters_shown ? " shown" : " hidden");
    }
  }
}

TEST(TextFrame, TheCursorUnderlinesItsCellWhileShownAndBlinkingCharactersHide) {
  std::array<TextCell, kTextColumns> row = BlankRow();
  row[5] = {'g', 0x07};
  row[6] = {'X', 0x8F};  // bright white, blinking, on black
  const Frame shown = DrawRow(row, 5, {true, true});
  const Frame hidden = DrawRow(row, 5, {false, false});
  CellDots under_cursor = text_cells::Glyph('g');
  under_cursor[13] = under_cursor[14] = 0x1FF;
  EXPECT_EQ(text_cells::DotsIn(shown, 0, 5, 0xAAAAAA), under_cursor);
  EXPECT_EQ(text_cells::DotsIn(hidden, 0, 5, 0xAAAAAA), text_cells::Glyph('g'));
  EXPECT_EQ(text_cells::DotsIn(shown, 0, 6, 0xFFFFFF), text_cells::Glyph('X'));
  EXPECT_EQ(text_cells::DotsIn(hidden, 0, 6, 0xFFFFFF), CellDots{});
  // A cursor on a blank cell of another colour takes that cell's foreground.
  row[7] = {' ', 0x1E};
  EXPECT_EQ(text_cells::DotsIn(DrawRow(row, 7, {true, true}), 0, 7, 0xFFFF55),
            text_cells::LitLines({13, 14}));
}

TEST(TextFrame, TheCursorBlinksEveryEightFramesAndCharactersEverySixteen) {
  for (uint64_t frame = 0; frame < 64; ++frame) {
    EXPECT_EQ(TextBlinkAt(frame).cursor_shown, frame % 16 < 8) << frame;
    EXPECT_EQ(TextBlinkAt(frame).characters_shown, frame % 32 < 16) << frame;
  }
}

TEST(TextFrame, TheSixteenColoursAreTheBiosTextColours) {
  const uint32_t expected[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                 0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(TextColour(i), expected[i]) << i;
}

}  // namespace
}  // namespace platform
