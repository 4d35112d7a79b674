// Where the header fields, patterns and samples land for each layout.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/composer/composer.h"

namespace composer {
namespace {

struct LayoutCase {
  std::string signature;  // as written in the score, "" for the default line-less score
  std::string bytes_at_1080;
  int channels;
  size_t header;       // 1084 or 600
  size_t song_fields;  // offset of SongLength
  int instruments;
};

unsigned BigEndian16(const std::vector<uint8_t>& m, size_t at) { return m[at] << 8 | m[at + 1]; }

TEST(Layout, HeaderPatternsAndSamplesForEachSignature) {
  const std::vector<LayoutCase> cases = {
      {"", "M.K.", 4, 1084, 950, 31},     {"M.K.", "M.K.", 4, 1084, 950, 31},
      {"FLT4", "FLT4", 4, 1084, 950, 31}, {"6CHN", "6CHN", 6, 1084, 950, 31},
      {"8CHN", "8CHN", 8, 1084, 950, 31}, {"OCTA", "OCTA", 8, 1084, 950, 31},
      {"none", "", 4, 600, 470, 15},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE("signature " + c.signature);
    std::string text = "title \"Layout test\"\n";
    if (!c.signature.empty()) text += "signature " + c.signature + "\n";
    // Entries 0 2 0: pattern 1 is never defined and comes out empty; three patterns in all.
    text += "restart 1\norder 0 2 0\n";
    text += "instrument 2 \"two\" wave=saw length=200 loop=100,60 volume=48 finetune=7\n";
    text += "instrument 15 \"fifteen\" wave=square length=4 volume=64\n";
    text += "pattern 0\n00 C-2 02 ...\npattern 2\n63 --- 0F ...\n";
    CompileResult result = CompileScore(text, "t.score");
    ASSERT_TRUE(result.ok()) << result.error;
    const std::vector<uint8_t>& m = result.module;

    const size_t pattern_bytes = 64u * c.channels * 4;
    ASSERT_EQ(m.size(), c.header + 3 * pattern_bytes + 200 + 4);
    EXPECT_EQ(std::string(m.begin(), m.begin() + 11), "Layout test");
    EXPECT_EQ(m[11], 0);
    if (!c.bytes_at_1080.empty()) {
      EXPECT_EQ(std::string(m.begin() + 1080, m.begin() + 1084), c.bytes_at_1080);
    }
    EXPECT_EQ(m[c.song_fields], 3);      // SongLength = number of order entries
    EXPECT_EQ(m[c.song_fields + 1], 1);  // RestartPosition
    EXPECT_EQ((std::vector<uint8_t>(m.begin() + c.song_fields + 2, m.begin() + c.song_fields + 6)),
              (std::vector<uint8_t>{0, 2, 0, 0}));

    // Instrument 2's record: length in words; loop in words (31) or bytes (15).
    const size_t record = 20 + 30;
    EXPECT_EQ(std::string(m.begin() + record, m.begin() + record + 3), "two");
    EXPECT_EQ(BigEndian16(m, record + 22), 100u);
    EXPECT_EQ(m[record + 24], 7);
    EXPECT_EQ(m[record + 25], 48);
    const unsigned unit = c.header == 1084 ? 2 : 1;
    EXPECT_EQ(BigEndian16(m, record + 26), 100u / unit);
    EXPECT_EQ(BigEndian16(m, record + 28), 60u / unit);
    // Instrument 1 is unused: empty, with a one-unit loop length.
    EXPECT_EQ(BigEndian16(m, 20 + 22), 0u);
    EXPECT_EQ(BigEndian16(m, 20 + 28), 1u);

    // Cells: pattern 0 row 0 channel 0, pattern 2 row 63 channel 0.
    EXPECT_EQ(m[c.header + 0], 0x01);
    EXPECT_EQ(m[c.header + 1], 428 & 0xFF);
    EXPECT_EQ(m[c.header + 2], 0x20);
    const size_t last_row = c.header + 2 * pattern_bytes + 63u * c.channels * 4;
    EXPECT_EQ(m[last_row + 2], 0xF0);
    // Pattern 1 is all zero.
    for (size_t i = 0; i < pattern_bytes; ++i) ASSERT_EQ(m[c.header + pattern_bytes + i], 0) << i;
    // Samples follow the patterns in instrument order: the saw, then the square.
    const size_t samples = c.header + 3 * pattern_bytes;
    EXPECT_EQ(static_cast<int8_t>(m[samples]), -127);
    EXPECT_EQ(static_cast<int8_t>(m[samples + 200]), 127);
  }
}

TEST(Layout, SongLengthOverridesTheOrderCount) {
  CompileResult result = CompileScore("songlength 1\norder 0 3\npattern 0\npattern 3\n", "t.score");
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.module[950], 1);
  // Entries after the song length still count for the number of patterns.
  EXPECT_EQ(result.module.size(), 1084u + 4 * 1024);
}

TEST(Layout, OrderLinesAppend) {
  std::string text;
  for (int line = 0; line < 8; ++line) {
    text += "order";
    for (int i = 0; i < 16; ++i) text += " " + std::to_string((line * 16 + i) % 3);
    text += "\n";
  }
  text += "pattern 0\npattern 1\npattern 2\n";
  CompileResult result = CompileScore(text, "t.score");
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.module[950], 128);
  EXPECT_EQ(result.module[952 + 127], 127 % 3);
}

}  // namespace
}  // namespace composer
