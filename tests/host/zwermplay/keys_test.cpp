// The keys read from a terminal's bytes, and their help in lines that fit.
#include "host/zwermplay/keys.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace zwermplay {
namespace {

TEST(Keys, BytesAsTerminalsSendThem) {
  struct Case {
    std::string typed;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {" ", {Key::kPause}},
      {"q", {Key::kQuit}},
      {"Q", {Key::kQuit}},
      {"\x1b", {Key::kQuit}},                         // Esc alone
      {"\x1b[C\x1b[D", {Key::kForward, Key::kBack}},  // arrows
      {"\x1bOC\x1bOD", {Key::kForward, Key::kBack}},  // arrows in the application keypad mode
      {"\x1b[1;5C", {Key::kForward}},                 // with a modifier
      {"\x1b[A\x1b[B", {}},                           // up and down are not used
      {"\x1b[", {}},                                  // a sequence cut off
      {"+=-_", {Key::kLouder, Key::kLouder, Key::kSofter, Key::kSofter}},
      {"h?H", {Key::kHelp, Key::kHelp, Key::kHelp}},
      {"xyz\r\n", {}},
      {"\x1bq", {Key::kQuit, Key::kQuit}},  // Esc, then q
      {" \x1b[C q", {Key::kPause, Key::kForward, Key::kPause, Key::kQuit}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.typed));
    EXPECT_EQ(ParseKeys(c.typed), c.keys);
  }
}

TEST(Keys, HelpFitsTheTerminal) {
  EXPECT_EQ(KeysHelp(120),
            "keys: space pause/resume, q or Esc quit, left/right order back/forward, +/- volume, h keys\n");
  for (int columns : {20, 40, 80}) {
    std::istringstream lines(KeysHelp(columns));
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
      EXPECT_LT(static_cast<int>(line.size()), columns) << line;
    }
    EXPECT_GT(count, 1) << columns;
  }
}

}  // namespace
}  // namespace zwermplay
