// Faults in a score are reported as file:line:column: message, pointing at the
// offending word.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/composer/composer.h"

namespace composer {
namespace {

// One faulty score and the complete message it must give. The whole string is compared, so
// rewording a message in the composer means changing it here as well.
struct ErrorCase {
  std::string text;
  std::string error;
};

constexpr const char* kHead = "order 0\ninstrument 1 \"i\" wave=square length=2\npattern 0\n";  // lines 1-3

// Compiles each small score under the name song.score, which is where the first part of each
// message comes from; no file is read.
TEST(Errors, NameFileLineAndColumn) {
  // A std::string, because + can't join a character pointer and a literal in the cases below.
  const std::string h = kHead;
  // Lines and columns count from 1. In a row the note is at column 4, the instrument at 8, the
  // effect at 11 and the `|` at 15; each further cell starts 13 columns on, so a fifth one is at 4
  // + 4 * 13 = 56. A bad value is marked where the value begins: in wave=pulse that is column 23,
  // not the key at 18. An unknown or repeated setting is marked at its key. When something is
  // missing at the end of a line, the column is one past the last character, as 6 for a bare
  // `order`.
  const std::vector<ErrorCase> cases = {
      {"tempo 5\norder 0\npattern 0\n",
       "song.score:1:1: unknown keyword \"tempo\" (expected title, signature, restart, songlength, order, "
       "instrument, pattern, a row, raw or truncate)"},
      {"title \"A title that is too long\"\n", "song.score:1:7: title is 24 characters long; at most 20 fit"},
      {"title \"unclosed\n", "song.score:1:7: string is not closed with '\"'"},
      {"signature XYZW\n",
       "song.score:1:11: unknown signature \"XYZW\" (expected M.K., FLT4, 6CHN, 8CHN, OCTA or none)"},
      {h + "signature 8CHN\n",
       "song.score:4:1: `signature` must come before the first instrument and pattern (line 2)"},
      {"restart 1\nrestart 2\n", "song.score:2:1: second `restart` line (the first is on line 1)"},
      {"order 0 1 x\n", "song.score:1:11: expected pattern number as a decimal number, got \"x\""},
      {"order 0 256\n", "song.score:1:9: pattern number 256 is outside 0..255"},
      {"order\n", "song.score:1:6: `order` needs at least one pattern number"},
      {"order 0 7\npattern 0\n", "song.score:1:9: pattern 7 is in the order list but never defined"},
      {"order 0\npattern 0\npattern 4\n",
       "song.score:3:9: pattern 4 would be lost: the highest pattern in the order list is 0"},
      {"pattern 0\n",
       "song.score:1:1: the score has no `order` line; a module needs at least one order entry"},
      {"order 0\npattern 0\npattern 0\n", "song.score:3:9: pattern 0 is already defined on line 2"},
      {"order 0\n05 C-2 .. ...\n", "song.score:2:1: row line outside a pattern (start one with `pattern N`)"},
      {h + "64 C-2 01 ...\n", "song.score:4:1: row 64 is beyond the last row, 63"},
      {h + "05\n03 C-2 01 ...\n", "song.score:5:1: row 3 comes after row 5; rows must increase"},
      {h + "00 H-2 01 ...\n", "song.score:4:4: expected a note such as C-2, C#2, --- or p428, got \"H-2\""},
      {h + "00 --- .. ... | C-4 01 ...\n",
       "song.score:4:17: octave 4 of \"C-4\" is outside the module's octaves 1..3"},
      {h + "00 E#2 01 ...\n", "song.score:4:4: there is no note \"E#2\"; write F-2 instead"},
      {h + "00 p5000 01 ...\n", "song.score:4:4: period 5000 does not fit in 12 bits"},
      {h + "00 C-2 1 ...\n",
       "song.score:4:8: expected an instrument number as two hex digits or .., got \"1\""},
      {h + "00 C-2 20 ...\n",
       "song.score:4:8: instrument 20 is beyond the 31 instruments of the M.K. layout"},
      {"signature none\n" + h + "00 C-2 10 ...\n",
       "song.score:5:8: instrument 10 is beyond the 15 instruments of the none layout"},
      {h + "00 C-2 02 ...\n", "song.score:4:8: instrument 02 (2) is used but never defined"},
      {h + "00 C-2 01 A8\n",
       "song.score:4:11: expected an effect as three hex digits (effect and parameter) or ..., got \"A8\""},
      {h + "00 C-2 01\n",
       "song.score:4:4: cell 1 is incomplete: expected note, instrument and effect, like `C-2 01 A08` or "
       "`--- .. ...`"},
      {h + "00 C-2 01 ... C-2\n",
       "song.score:4:15: a cell has three fields (note, instrument, effect); is a `|` "
       "missing?"},
      {h + "00 --- .. ... | --- .. ... | --- .. ... | --- .. ... | C-2 01 ...\n",
       "song.score:4:56: this row has more than 4 cells; the M.K. layout has 4 channels"},
      {h + "00 C-2 01 ... |\n", "song.score:4:16: a `|` must be followed by a cell"},
      {"instrument 0 \"x\" wave=sine length=2\n", "song.score:1:12: instrument number 0 is outside 1..31"},
      {"instrument 1 x wave=sine length=2\n",
       "song.score:1:14: expected the instrument's name as a quoted string"},
      {"instrument 1 \"x\" wave=pulse length=2\n",
       "song.score:1:23: unknown wave \"pulse\" (expected sine, square, saw, triangle, noise or silence)"},
      {"instrument 1 \"x\" wave=sine length=3\n",
       "song.score:1:35: sample length 3 is odd; modules store whole 16-bit words"},
      {"instrument 1 \"x\" wave=sine length=70000\n",
       "song.score:1:35: sample length 70000 is outside 0..65534"},
      {"instrument 1 \"x\" wave=sine length=64 loop=32,64\n",
       "song.score:1:43: loop 32,64 ends at byte 96, beyond the sample's length 64"},
      {"instrument 1 \"x\" wave=sine length=64 loop=3,4\n",
       "song.score:1:43: loop start and length must be even: this layout stores them in words"},
      {"instrument 1 \"x\" wave=sine length=64 volume=65\n", "song.score:1:45: volume 65 is outside 0..64"},
      {"instrument 1 \"x\" wave=sine length=64 finetune=8\n", "song.score:1:47: finetune 8 is outside -8..7"},
      {"instrument 1 \"x\" wave=sine length=64 colour=red\n",
       "song.score:1:38: unknown instrument setting `colour` (expected wave, cycle, length, loop, volume, "
       "finetune, "
       "amplitude)"},
      {"instrument 1 \"x\" wave=sine length=64 wave=saw\n", "song.score:1:38: `wave` is given twice"},
      {"instrument 1 \"x\" wave=sine\n", "song.score:1:27: the instrument needs length=... (bytes, even)"},
      {"instrument 1 \"x\" volume=3\n",
       "song.score:1:26: the instrument needs wave=... and length=..., `sample \"FILE\"`, or `recipe` and a "
       "recipe block"},
      {"instrument 1 \"x\" wave=sine length=2\ninstrument 1 \"y\" wave=sine length=2\n",
       "song.score:2:12: instrument 1 is already defined on line 1"},
      {"end\n", "song.score:1:1: `end` without an open recipe"},
      {h + "raw 2111 00\n",
       "song.score:4:5: raw bytes at 2111 would leave a gap: the module is 2110 bytes long there"},
      {h + "raw 2110 00\nraw 2111 00\nraw 2113 00\n",
       "song.score:6:5: raw bytes at 2113 would leave a gap: the module is 2112 bytes long there"},
      {h + "raw 10 0A0\n", "song.score:4:8: expected the bytes as pairs of hex digits, like 00FF7E"},
      {h + "raw 10 GG\n", "song.score:4:8: expected the bytes as pairs of hex digits, like 00FF7E"},
      {h + "raw 10\n", "song.score:4:7: missing value: expected `raw OFFSET HEXBYTES`"},
      {h + "raw -1 00\n", "song.score:4:5: raw offset -1 is outside 0..4588542"},
      {h + "truncate 2111\n", "song.score:4:10: truncate 2111 is beyond the module's 2110 bytes"},
      {h + "truncate 100\nraw 99 0000\n",
       "song.score:5:5: raw bytes up to 101 lie beyond the truncated size 100"},
      {"truncate 1\ntruncate 2\n", "song.score:2:1: second `truncate` line (the first is on line 1)"},
  };
  // Instrument numbers in rows are hex: 20 is 32, just beyond 31 slots, and 10 is 16, just beyond
  // 15. Those in instrument lines are decimal.
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.text);
    // Only one fault comes back per score, so a case may be incomplete in other ways. The two
    // restart lines have no order line, yet the repeated line is what gets reported. Faults that
    // need the whole score, such as an order entry without its pattern, still point back at the
    // line and word that caused them.
    CompileResult result = CompileScore(c.text, "song.score");
    // EXPECT lets the remaining cases run after a mismatch, and the trace above shows which score
    // it was.
    EXPECT_EQ(result.error, c.error);
    // A fault must leave no bytes at all, so a caller can't take a half-built module for a result.
    EXPECT_TRUE(result.module.empty());
  }
}

}  // namespace
}  // namespace composer
