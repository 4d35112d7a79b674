/*
 * Checks that control and high bytes become dots, one for one, while printable ASCII passes
 * unchanged.
 */
#include "host/files/printable_text.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintableText, ReplacesEveryByteATerminalWouldActOn) {
  struct Case {
    // A std::string, so the NUL case keeps all nine bytes.
    std::string raw;
    std::string shown;
  };
  const Case cases[] = {
      {"Plain name 1-2 ~!", "Plain name 1-2 ~!"},
      {"\x1b]0;owned\x07", ".]0;owned."},  // retitles the window
      {"\x1b[2Jclear", ".[2Jclear"},       // clears the screen
      {"a\rb\nc\td", "a.b.c.d"},
      {"\x7f\x80\x9b\xff", "...."},  // DEL, a C1 introducer, high bytes
      {std::string("nul\0after", 9), "nul.after"},
  };
  for (const Case& c : cases) EXPECT_EQ(host::PrintableText(c.raw), c.shown);
  // Line feeds survive here, but the carriage return still becomes a dot.
  EXPECT_EQ(host::PrintableLines("one\x1b[2J\ntwo\r\n"), "one.[2J\ntwo.\n");
}

}  // namespace
