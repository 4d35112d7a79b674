// The keys read from a terminal's bytes, and their help in lines that fit.
#include "host/zwermplay/keys.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace zwermplay {
namespace {

TEST(Keys, BytesAsTerminalsSendThem) {
  const KeyPress pause{Key::kPause}, quit{Key::kQuit}, back{Key::kBack}, forward{Key::kForward},
      next{Key::kNextModule}, previous{Key::kPreviousModule}, louder{Key::kLouder}, softer{Key::kSofter},
      help{Key::kHelp}, solo{Key::kSolo}, all_on{Key::kAllOn};
  struct Case {
    std::string typed;
    std::vector<KeyPress> keys;
  };
  const Case cases[] = {
      {" ", {pause}},
      {"q", {quit}},
      {"Q", {quit}},
      {"\x1b", {quit}},                    // Esc alone
      {"\x1b[C\x1b[D", {forward, back}},   // arrows
      {"\x1bOC\x1bOD", {forward, back}},   // arrows in the application keypad mode
      {"\x1b[1;5C", {forward}},            // with a modifier
      {"\x1b[A\x1b[B", {next, previous}},  // up and down, as xmp has them
      {"nb", {next, previous}},
      {"pP", {pause, pause}},  // as in the demo's window
      {"\x1b[", {}},           // a sequence cut off
      {"+=-_", {louder, louder, softer, softer}},
      {"h?H", {help, help, help}},
      {"18", {{Key::kChannel, 1}, {Key::kChannel, 8}}},
      {"09", {}},  // no channel 0 or 9
      {"s3!", {solo, {Key::kChannel, 3}, all_on}},
      {"xyz\r\n", {}},
      {"\x1bq", {quit, quit}},  // Esc, then q
      {" \x1b[C q", {pause, forward, pause, quit}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.typed));
    EXPECT_EQ(ParseKeys(c.typed), c.keys);
  }
}

TEST(Keys, HelpFitsTheTerminal) {
  EXPECT_EQ(KeysHelp(120),
            "keys: space or p pause/resume, q or Esc quit, left/right order back/forward, n/b next/previous "
            "module, "
            "+/- volume,\n1-8 mute a channel, s and 1-8 solo it, ! all channels, h keys\n");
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
