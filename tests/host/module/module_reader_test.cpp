// Modules read back into their fields: the layout each signature stands for,
// the fields where the format puts them, cells unpacked, and a file too short
// for what its header announces refused with where it ends.
#include "host/module/module_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace host {
namespace {

// A header of the layout with one 2-word sample on instrument 1, two orders
// naming pattern 1 (so two patterns), and nothing after the header yet.
std::vector<uint8_t> Header(const char* signature) {
  const bool long_layout = signature != nullptr;
  std::vector<uint8_t> bytes(long_layout ? 1084 : 600, 0);
  std::memcpy(bytes.data(), "title\0junk", 10);
  std::memcpy(bytes.data() + 20, "piano", 5);
  bytes[20 + 23] = 2;     // length: 2 words
  bytes[20 + 24] = 0x0F;  // finetune -1
  bytes[20 + 25] = 40;    // volume
  bytes[20 + 27] = 1;     // loop start 1 (words or bytes)
  bytes[20 + 29] = 3;     // loop length 3
  const size_t song = long_layout ? 950 : 470;
  bytes[song] = 2;
  bytes[song + 1] = 127;
  bytes[song + 3] = 1;  // the second order plays pattern 1
  if (long_layout) std::memcpy(bytes.data() + 1080, signature, 4);
  return bytes;
}

TEST(ModuleReader, EachSignatureGivesItsLayoutAndTheFieldsComeFromWhereTheFormatPutsThem) {
  struct Case {
    const char* signature;  // nullptr: the old layout, which has none
    int channels;
    int instrument_slots;
    uint32_t header_bytes;
  };
  const Case cases[] = {{"M.K.", 4, 31, 1084}, {"FLT4", 4, 31, 1084}, {"6CHN", 6, 31, 1084},
                        {"8CHN", 8, 31, 1084}, {"OCTA", 8, 31, 1084}, {nullptr, 4, 15, 600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signature != nullptr ? c.signature : "none");
    std::string error;
    const std::optional<ModuleImage> module = ReadModuleHeader(Header(c.signature), &error);
    ASSERT_TRUE(module) << error;
    EXPECT_EQ(module->signature, c.signature != nullptr ? c.signature : "");
    EXPECT_EQ(module->channels, c.channels);
    EXPECT_EQ(module->instrument_slots, c.instrument_slots);
    EXPECT_EQ(module->instruments.size(), static_cast<size_t>(c.instrument_slots));
    EXPECT_EQ(HeaderBytes(*module), c.header_bytes);
    EXPECT_EQ(module->title, "title");
    EXPECT_EQ(module->instruments[0].name, "piano");
    EXPECT_EQ(module->instruments[0].length_words, 2);
    EXPECT_EQ(module->instruments[0].finetune_byte, 0x0F);
    EXPECT_EQ(module->instruments[0].volume, 40);
    EXPECT_EQ(module->instruments[0].loop_start, 1);
    EXPECT_EQ(module->instruments[0].loop_length, 3);
    EXPECT_EQ(module->song_length, 2);
    EXPECT_EQ(module->restart, 127);
    EXPECT_EQ(PatternCount(*module), 2);
    EXPECT_EQ(PatternBytes(*module), 64u * c.channels * 4);
    EXPECT_EQ(AnnouncedSize(*module), c.header_bytes + 2 * 64u * c.channels * 4 + 4);
  }
}

TEST(ModuleReader, ACellsBytesUnpackIntoPeriodInstrumentAndEffect) {
  // Instrument 0x1B split over the high nibbles, period 0x1AC, effect C with 0x40.
  const uint8_t bytes[4] = {0x11, 0xAC, 0xBC, 0x40};
  EXPECT_EQ(UnpackModuleCell(bytes), (ModuleCell{0x1AC, 0x1B, 0xC, 0x40}));

  std::vector<uint8_t> module = Header("M.K.");
  module.resize(1084 + 2 * 1024 + 4, 0);
  std::memcpy(module.data() + 1084 + 1024 + 5 * 16 + 2 * 4, bytes, 4);  // pattern 1, row 5, channel 2
  const uint8_t sample[4] = {1, 0x80, 0x7F, 0xFF};
  std::memcpy(module.data() + 1084 + 2048, sample, 4);
  std::string error;
  const std::optional<ModuleImage> read = ReadModule(module, &error);
  ASSERT_TRUE(read) << error;
  ASSERT_EQ(read->patterns.size(), 2u);
  EXPECT_EQ(read->patterns[1][5 * 4 + 2], (ModuleCell{0x1AC, 0x1B, 0xC, 0x40}));
  EXPECT_EQ(read->patterns[0][0], ModuleCell{});
  EXPECT_EQ(read->instruments[0].sample, (std::vector<int8_t>{1, -128, 127, -1}));
}

TEST(ModuleReader, AFileShorterThanItsHeaderAnnouncesIsRefusedWithWhereItEnds) {
  struct Case {
    size_t size;
    std::string error;
  };
  const std::vector<uint8_t> whole = [] {
    std::vector<uint8_t> bytes = Header("M.K.");
    bytes.resize(1084 + 2 * 1024 + 4, 0);
    return bytes;
  }();
  const Case cases[] = {
      {599, "module is shorter than its header (599 bytes)"},
      {1084 + 2047, "module ends inside its 2 patterns"},
      {1084 + 2048 + 3, "module ends inside the sample of instrument \"piano\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::string error;
    EXPECT_FALSE(ReadModule(std::vector<uint8_t>(whole.begin(), whole.begin() + c.size), &error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace host
