/*
 * Checks the library format at byte level: SerializeLibrary and ParseLibrary against each other,
 * against fixed offsets and against the limits both enforce. MakeRecord builds predictable records
 * and Serialized turns them into bytes, which the tests then compare, parse or damage. The damaged
 * variants start from valid output, so each one breaks a known spot. The last test covers how used
 * palette entries are collected and printed.
 */
#include "tools/zwermgfx/gfx_library.h"

#include <gtest/gtest.h>

namespace zwermgfx {
namespace {

// The palette is taken modulo 64 because values above 63 are refused, while pixel values may wrap
// through all 256 entries. The size must be set before PixelCount is asked; a zero width or height
// gives a record without pixels.
GfxRecord MakeRecord(uint16_t width, uint16_t height, uint8_t seed) {
  GfxRecord record;
  record.width = width;
  record.height = height;
  for (size_t i = 0; i < 768; ++i) record.palette[i] = static_cast<uint8_t>((i * 7 + seed) % 64);
  record.pixels.resize(record.PixelCount());
  for (size_t i = 0; i < record.pixels.size(); ++i) record.pixels[i] = static_cast<uint8_t>(i * 3 + seed);
  return record;
}

std::vector<uint8_t> Serialized(const std::vector<GfxRecord>& records) {
  std::vector<uint8_t> bytes;
  // EXPECT is used because gtest's ASSERT macros return without a value and do not compile in a
  // function that returns one.
  EXPECT_TRUE(SerializeLibrary(records, bytes).ok());
  return bytes;
}

// A record is the tag at 0, width at 4, height at 6, version at 8, palette at 10 and pixels at
// 778. Records follow without padding: the first ends at 778 + 6 = 784, and the empty second one
// at 784 + 778 = 1562, where the third begins.
TEST(GfxLibrary, RecordsLaidOutAsTheLoaderReadsThem) {
  const std::vector<uint8_t> bytes =
      Serialized({MakeRecord(3, 2, 1), MakeRecord(0, 5, 2), MakeRecord(1, 1, 3)});
  ASSERT_EQ(bytes.size(), 3u * 778 + 6 + 0 + 1);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "ZVGF");
  EXPECT_EQ(bytes[4], 3);  // width, little-endian
  EXPECT_EQ(bytes[5], 0);
  EXPECT_EQ(bytes[6], 2);  // height
  EXPECT_EQ(bytes[8], kPictureWriterVersion);
  EXPECT_EQ(bytes[9], 0);
  EXPECT_EQ(bytes[10], MakeRecord(3, 2, 1).palette[0]);
  EXPECT_EQ(bytes[778], MakeRecord(3, 2, 1).pixels[0]);
  // The empty record starts right after the first one's six pixels and has no pixels of its own.
  EXPECT_EQ(bytes[784 + 6], 5);
  EXPECT_EQ(bytes[784 + 778 + 4], 1);
}

TEST(GfxLibrary, ParseGivesBackWhatWasSerialized) {
  // The record without pixels sits in the middle, so a parser that mishandles it would misread the
  // large one after it.
  const std::vector<GfxRecord> records = {MakeRecord(5, 4, 9), MakeRecord(0, 0, 1), MakeRecord(320, 200, 4)};
  std::vector<GfxRecord> parsed;
  ASSERT_TRUE(ParseLibrary(Serialized(records), parsed).ok());
  ASSERT_EQ(parsed.size(), records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(parsed[i].width, records[i].width);
    EXPECT_EQ(parsed[i].height, records[i].height);
    EXPECT_EQ(parsed[i].palette, records[i].palette);
    EXPECT_EQ(parsed[i].pixels, records[i].pixels);
  }
}

// Tag and version are kept when parsed but do not decide whether a record is accepted, and the
// writer puts its own in their place.
TEST(GfxLibrary, ForeignWriterBytesAreReadAndReplacedOnWrite) {
  std::vector<uint8_t> bytes = Serialized({MakeRecord(2, 2, 0)});
  bytes[0] = 0xAB;
  bytes[8] = 0x77;
  std::vector<GfxRecord> parsed;
  ASSERT_TRUE(ParseLibrary(bytes, parsed).ok());
  EXPECT_EQ(parsed[0].tag[0], 0xAB);
  EXPECT_EQ(parsed[0].version, 0x77);
  const std::vector<uint8_t> rewritten = Serialized(parsed);
  EXPECT_EQ(rewritten[0], 'Z');
  EXPECT_EQ(rewritten[8], kPictureWriterVersion);
}

struct BadLibrary {
  const char* name;
  std::vector<uint8_t> bytes;
  GfxError error;
  const char* message_part;
};

// Changes the size fields of a 1x1 record without adding pixels. The file stays 779 bytes long, so
// the limits must be checked before the missing pixels are noticed.
std::vector<uint8_t> WithSize(uint16_t width, uint16_t height) {
  std::vector<uint8_t> bytes = Serialized({MakeRecord(1, 1, 0)});
  bytes[4] = width & 0xFF, bytes[5] = width >> 8, bytes[6] = height & 0xFF, bytes[7] = height >> 8;
  return bytes;
}

TEST(GfxLibrary, RefusesWhatTheLoaderWouldMisread) {
  const std::vector<uint8_t> one = Serialized({MakeRecord(4, 4, 0)});
  std::vector<uint8_t> trailing = one;
  // One extra byte counts as the start of a second record whose header is cut short.
  trailing.push_back(0);
  std::vector<uint8_t> sixty_four;
  for (int i = 0; i < 64; ++i) sixty_four.insert(sixty_four.end(), one.begin(), one.end());
  std::vector<uint8_t> bright = one;
  // Palette data starts at 10 and each entry takes 3 bytes, so this is the second component of
  // entry 9. 64 is the first value that does not fit in 6 bits.
  bright[10 + 3 * 9 + 1] = 64;
  const BadLibrary cases[] = {
      {"empty file", {}, GfxError::kCorrupt, "empty"},
      {"header cut short", std::vector<uint8_t>(one.begin(), one.begin() + 777), GfxError::kCorrupt,
       "header"},
      {"pixels cut short", std::vector<uint8_t>(one.begin(), one.end() - 1), GfxError::kCorrupt,
       "(15 of 16 bytes)"},
      {"one byte past the last record", trailing, GfxError::kCorrupt, "record 2"},
      {"64 records", sixty_four, GfxError::kBeyondLimits, "at most 63"},
      {"65526 pixels", WithSize(65526, 1), GfxError::kBeyondLimits, "at most 65525"},
      {"256 x 256", WithSize(256, 256), GfxError::kBeyondLimits, "16 bits"},
      {"palette value 64", bright, GfxError::kCorrupt, "palette entry 9 holds 64"},
  };
  for (const BadLibrary& c : cases) {
    std::vector<GfxRecord> parsed;
    const GfxResult result = ParseLibrary(c.bytes, parsed);
    EXPECT_EQ(result.error, c.error) << c.name;
    EXPECT_NE(result.message.find(c.message_part), std::string::npos) << c.name << ": " << result.message;
    // The commands report an error as a single line, so the message itself must hold no line
    // break.
    EXPECT_EQ(result.message.find('\n'), std::string::npos) << c.name;
  }
}

TEST(GfxLibrary, WriterKeepsTheFormatLimits) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(SerializeLibrary({MakeRecord(13105, 5, 0)}, bytes).ok());  // exactly 65525 pixels
  EXPECT_EQ(SerializeLibrary({MakeRecord(65526, 1, 0)}, bytes).error, GfxError::kBeyondLimits);
  EXPECT_EQ(SerializeLibrary(std::vector<GfxRecord>(63, MakeRecord(1, 1, 0)), bytes).error, GfxError::kNone);
  const GfxResult too_many = SerializeLibrary(std::vector<GfxRecord>(64, MakeRecord(1, 1, 0)), bytes);
  EXPECT_EQ(too_many.error, GfxError::kBeyondLimits);
  EXPECT_NE(too_many.message.find("at most 63"), std::string::npos);
  // Writing no records counts as a broken limit, while reading an empty file is reported as
  // corrupt.
  EXPECT_EQ(SerializeLibrary({}, bytes).error, GfxError::kBeyondLimits);
  GfxRecord bright = MakeRecord(1, 1, 0);
  bright.palette[5] = 200;
  EXPECT_EQ(SerializeLibrary({bright}, bytes).error, GfxError::kCorrupt);
}

TEST(GfxLibrary, UsedEntriesAsRanges) {
  struct Case {
    std::vector<int> entries;
    const char* text;
  };
  // Two neighbours are enough for a range, as 7-8 shows, and entry 255 checks the end of the set.
  const Case cases[] = {{{}, "none"}, {{0}, "0"}, {{255}, "255"}, {{0, 1, 2, 5, 7, 8, 255}, "0-2,5,7-8,255"}};
  for (const Case& c : cases) {
    std::bitset<256> set;
    for (int e : c.entries) set.set(e);
    EXPECT_EQ(FormatRanges(set), c.text);
  }
  GfxRecord record = MakeRecord(2, 2, 0);
  // Pixel order and repeats do not matter: 7, 1, 7, 3 gives three entries in rising order.
  record.pixels = {7, 1, 7, 3};
  EXPECT_EQ(FormatRanges(UsedEntries(record)), "1,3,7");
}

}  // namespace
}  // namespace zwermgfx
