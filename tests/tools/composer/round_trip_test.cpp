// Cells written in a score come back unchanged when the module is read again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/module/module_reader.h"
#include "tools/composer/composer.h"
#include "tools/composer/module_dump.h"

namespace composer {
namespace {

// Each test puts score text through CompileScore, reads the bytes back with host::ReadModule, and
// compares cells, instrument fields or raw bytes with values worked out by hand. CompileAndRead is
// the shared path for both steps. Its expectations record a failure without stopping the test, and
// a module that cannot be read becomes an empty image. That is why a test asserts the pattern
// count or size before it indexes cells.
host::ModuleImage CompileAndRead(const std::string& text) {
  CompileResult result = CompileScore(text, "t.score");
  EXPECT_TRUE(result.ok()) << result.error;
  std::string error;
  auto module = host::ReadModule(result.module, &error);
  EXPECT_TRUE(module.has_value()) << error;
  return module.value_or(host::ModuleImage{});
}

// Cells as the score writes them and as FormatCell gives them back.
struct CellCase {
  std::string written;
  std::string read_back;
};

TEST(RoundTrip, EveryCellFieldSurvives) {
  const std::vector<CellCase> cases = {
      {"C-1 01 000", "C-1 01 ..."},  // 000 is "no effect"
      {"B-3 1F FFF", "B-3 1F FFF"},  // highest instrument: its high nibble lives in byte 0
      {"C#2 10 37F", "C#2 10 37F"},
      {"p428 .. ...", "C-2 .. ..."},     // a raw period that is a note reads
                                         // as the note
      {"p4095 02 E93", "p4095 02 E93"},  // all 12 period bits
      {"p1 00 ED3", "p1 .. ED3"},
      {"--- 03 C40", "--- 03 C40"},
      {"--- .. 0F0", "--- .. 0F0"},
      {"A#3 0f a08", "A#3 0F A08"},  // hex in either case
  };
  std::string text = "order 0\n";
  // Defines all 31 instruments, so each number the cells name, up to 1F, exists in the score.
  for (int i = 1; i <= 31; ++i) text += "instrument " + std::to_string(i) + " \"i\" wave=silence length=0\n";
  text += "pattern 0\n";
  for (size_t i = 0; i < cases.size(); ++i) {
    // Case i goes to row 10 + i, which keeps the row number at two digits, and to channel 1, so
    // that an empty cell stands before it and the rest of the row is left out.
    text += std::to_string(10 + i) + " --- .. ... | " + cases[i].written + "\n";
  }
  const host::ModuleImage module = CompileAndRead(text);
  ASSERT_EQ(module.patterns.size(), 1u);
  const std::vector<Cell>& cells = module.patterns[0];
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].written);
    // Cells lie row by row, four to a row: case 0 is row 10, channel 1, so index 41.
    EXPECT_EQ(FormatCell(cells[(10 + i) * 4 + 1]), cases[i].read_back);
    EXPECT_EQ(FormatCell(cells[(10 + i) * 4 + 0]), "--- .. ...");
  }
  // Rows the score leaves out, and trailing cells, are empty.
  for (int row : {0, 9, 63}) EXPECT_EQ(FormatCell(cells[row * 4 + 1]), "--- .. ...");
  EXPECT_EQ(FormatCell(cells[10 * 4 + 2]), "--- .. ...");
}

TEST(RoundTrip, CellBytesFollowTheModuleLayout) {
  const host::ModuleImage module = CompileAndRead(
      "order 0\ninstrument 18 \"x\" wave=silence length=0\npattern 0\n00 --- .. ... | C-2 12 A08\n");
  // Compiled a second time because CompileAndRead gives back only the parsed image, and this test
  // needs the bytes themselves.
  CompileResult result = CompileScore(
      "order 0\ninstrument 18 \"x\" wave=silence length=0\npattern 0\n00 --- .. ... | C-2 12 A08\n",
      "t.score");
  // Pattern data starts at byte 1084 in a 31-instrument module, and a cell takes four bytes.
  const size_t at = 1084 + 4;  // channel 1 of row 0
  // Instrument 0x12: high nibble with the period's top bits, low nibble with the effect.
  EXPECT_EQ(result.module[at + 0], 0x11);  // 0x10 | (428 >> 8)
  EXPECT_EQ(result.module[at + 1], 428 & 0xFF);
  // Low nibble 2 of instrument 0x12 above effect A.
  EXPECT_EQ(result.module[at + 2], 0x2A);
  EXPECT_EQ(result.module[at + 3], 0x08);
  EXPECT_EQ(module.patterns[0][1].instrument, 0x12);
}

TEST(RoundTrip, SixAndEightChannelRowsKeepTheirChannels) {
  for (const char* signature : {"6CHN", "8CHN", "OCTA"}) {
    SCOPED_TRACE(signature);
    const int channels = std::string(signature) == "6CHN" ? 6 : 8;
    std::string row = "05";
    for (int c = 0; c < channels; ++c) {
      // Channel 0 gives " C-1 01 C00" and channel 7 gives " | C-2 02 C70". Notes and instruments
      // repeat across the row, so the parameter is what tells one channel from another.
      row += std::string(c ? " |" : "") + " C-" + std::to_string(1 + c % 3) + " 0" +
             std::to_string(1 + c % 2) + " C" + std::to_string(c) + "0";
    }
    const host::ModuleImage module = CompileAndRead(std::string("signature ") + signature +
                                                    "\norder 0\ninstrument 1 \"a\" wave=silence length=0\n"
                                                    "instrument 2 \"b\" wave=silence length=0\npattern 0\n" +
                                                    row + "\n");
    ASSERT_EQ(module.patterns[0].size(), 64u * channels);
    for (int c = 0; c < channels; ++c) {
      // The row stride is the channel count: row 5 starts at cell 30 with six channels and at 40
      // with eight.
      const Cell& cell = module.patterns[0][5 * channels + c];
      EXPECT_EQ(cell.instrument, 1 + c % 2);
      EXPECT_EQ(cell.effect, 0xC);
      EXPECT_EQ(cell.param, c * 16);
    }
  }
}

TEST(RoundTrip, WaveSamplesAndInstrumentFields) {
  const host::ModuleImage module = CompileAndRead(
      "order 0\npattern 0\n"
      "instrument 1 \"square\" wave=square cycle=4 length=8 loop=2,6 volume=40 finetune=-1\n"
      "instrument 2 \"saw\" wave=saw cycle=3 length=6 amplitude=100\n"
      "instrument 3 \"sine\" wave=sine cycle=4 length=4\n");
  const host::ModuleInstrumentRecord& square = module.instruments[0];
  EXPECT_EQ(square.name, "square");
  EXPECT_EQ(square.length_words, 4);
  // The finetune is a signed nibble, so -1 is stored as 0x0F.
  EXPECT_EQ(square.finetune_byte, 0x0F);
  EXPECT_EQ(square.volume, 40);
  EXPECT_EQ(square.loop_start, 1);  // words
  EXPECT_EQ(square.loop_length, 3);
  // A cycle of 4 is two high samples and two low ones, and length 8 holds two cycles.
  EXPECT_EQ(square.sample, (std::vector<int8_t>{127, 127, -127, -127, 127, 127, -127, -127}));
  EXPECT_EQ(module.instruments[1].sample, (std::vector<int8_t>{-100, 0, 100, -100, 0, 100}));
  EXPECT_EQ(module.instruments[1].loop_length, 1);  // the customary "no loop"
  EXPECT_EQ(module.instruments[2].sample, (std::vector<int8_t>{0, 127, 0, -127}));
}

}  // namespace
}  // namespace composer
