// The text screen as the BIOS teletype and the DOS console write it.
#include "platform/text_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"

namespace platform {
namespace {

// Row `row` of the screen as text, trailing blanks dropped.
std::string RowText(const TextScreen& screen, int row) {
  std::string text;
  for (int column = 0; column < kTextColumns; ++column)
    text += static_cast<char>(screen.Row(row)[column].character);
  // A row of blanks makes find_last_not_of return npos, and npos + 1 wraps to 0, so the result is
  // an empty string. Only spaces are trimmed: a cell holding byte 0 stays in the text.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

struct TeletypeCase {
  const char* name;
  // A std::string rather than a C string, because one case sends a zero byte in the middle and
  // needs its length given.
  std::string bytes;
  std::vector<std::string> top_rows;  // the first rows afterwards
  int cursor_row;
  int cursor_column;
};

TEST(TextScreen, TheTeletypeDrawsMovesAndScrollsAsTheBiosDoes) {
  // With 25 rows, "first" and row1 to row24 end in 25 line feeds. Only the last of them is sent
  // from the bottom row, so the screen scrolls once: "first" is lost, row1 moves to the top and
  // "last" leaves the cursor at column 4.
  std::string scrolled = "first\r\n";
  for (int i = 1; i < kTextRows; ++i) scrolled += "row" + std::to_string(i) + "\r\n";
  scrolled += "last";
  const TeletypeCase cases[] = {
      {"text", "AB", {"AB"}, 0, 2},
      {"carriage return", "AB\rC", {"CB"}, 0, 1},
      {"bare line feed keeps the column", "A\nB", {"A", " B"}, 1, 2},
      {"backspace steps back without erasing", "AB\bC\b\b\b", {"AC"}, 0, 0},
      {"bell draws nothing", "\aA\a", {"A"}, 0, 1},
      {"control bytes are symbols", std::string("\x01\x00\x1b", 3), {std::string("\x01\x00\x1b", 3)}, 0, 3},
      {"the last column wraps",
       std::string(kTextColumns, 'x') + "y",
       {std::string(kTextColumns, 'x'), "y"},
       1,
       1},
      {"the bottom line scrolls", scrolled, {"row1", "row2"}, kTextRows - 1, 4},
  };
  for (const TeletypeCase& c : cases) {
    TextScreen screen;
    for (const char ch : c.bytes) screen.Teletype(static_cast<uint8_t>(ch));
    // Only the rows a case lists are compared; text further down goes unchecked.
    for (size_t row = 0; row < c.top_rows.size(); ++row) {
      EXPECT_EQ(RowText(screen, static_cast<int>(row)), c.top_rows[row]) << c.name << ", row " << row;
    }
    EXPECT_EQ(screen.CursorRow(), c.cursor_row) << c.name;
    EXPECT_EQ(screen.CursorColumn(), c.cursor_column) << c.name;
    // In the scrolling case this is the row the scroll brought in, so its blank cells must carry
    // the default attribute too.
    for (int column = 0; column < kTextColumns; ++column) {
      EXPECT_EQ(screen.Row(kTextRows - 1)[column].attribute, kDefaultTextAttribute) << c.name;
    }
  }
}

TEST(TextScreen, TheScrolledScreenKeepsItsLinesInOrderAndBlanksTheNewOne) {
  TextScreen screen;
  // The line feeds after 24, 25 and 26 each scroll once, which drops 0, 1 and 2.
  for (int i = 0; i < kTextRows + 2; ++i) {
    for (const char ch : std::to_string(i) + "\r\n") screen.Teletype(static_cast<uint8_t>(ch));
  }
  // 27 lines and the line the cursor went on to: lines 3 to 26 remain, the last one empty.
  for (int row = 0; row + 1 < kTextRows; ++row) EXPECT_EQ(RowText(screen, row), std::to_string(row + 3));
  EXPECT_EQ(RowText(screen, kTextRows - 1), "");
  EXPECT_EQ(screen.CursorRow(), kTextRows - 1);
  // The cursor stands on the bottom row here, so the checks below show that clearing also sends it
  // home.
  screen.Clear();
  for (int row = 0; row < kTextRows; ++row) EXPECT_EQ(RowText(screen, row), "");
  EXPECT_EQ(screen.CursorRow(), 0);
  EXPECT_EQ(screen.CursorColumn(), 0);
}

TEST(Console, WritesLineEndsAsCrLfAndTabsToEightColumnStopsOnTheScreen) {
  TextScreen screen;
  Console console;
  console.AttachScreen(&screen);
  console.Write("Loading graphics.");
  console.ReportError("Error 2");
  // The first tab goes from column 1 to 8. The line feed also returns to column 0, so the second
  // tab reaches 8 again; then the bare carriage return lets 0xCD land in column 0 of the same row.
  console.Write("a\tb\n\tc\r\xCD");
  EXPECT_EQ(RowText(screen, 0), "Loading graphics.");
  EXPECT_EQ(RowText(screen, 1), "Error 2");  // the report begins on a fresh line
  EXPECT_EQ(RowText(screen, 2), "a       b");
  EXPECT_EQ(RowText(screen, 3), "\xCD       c");
  EXPECT_EQ(screen.CursorRow(), 3);
  EXPECT_EQ(screen.CursorColumn(), 1);
  // The transcript keeps the program's own bytes.
  EXPECT_EQ(console.Transcript(), "Loading graphics.a\tb\n\tc\r\xCD");
}

}  // namespace
}  // namespace platform
