// The picture library: records into slots, and every way a file can fail.
#include "demo/picture_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/picture.h"
#include "platform/machine.h"
#include "system/system_scope.h"
#include "tests/support/test_files.h"
#include "tests/support/test_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A record as a writer of libraries lays it out; the palette's entry 0 carries `tag`.
Bytes Record(uint16_t width, uint16_t height, uint8_t tag, uint8_t pixel = 1) {
  // Every byte first takes the pixel value, then the 778 bytes ahead of the pixels are zeroed, so
  // only the fields set below differ from 0 there. The cast keeps the product out of int, which
  // two large 16-bit sizes could overflow.
  Bytes r(778 + static_cast<size_t>(width) * height, pixel);
  std::fill(r.begin(), r.begin() + 778, 0);
  r[0] = 'P';
  // Sizes are little-endian: a width of 65526 (0xFFF6) is stored as 0xF6, 0xFF.
  r[4] = width & 0xFF;
  r[5] = width >> 8;
  r[6] = height & 0xFF;
  r[7] = height >> 8;
  r[10] = tag;
  return r;
}

Bytes Join(std::initializer_list<Bytes> records) {
  Bytes all;
  for (const Bytes& r : records) all.insert(all.end(), r.begin(), r.end());
  return all;
}

class PictureLibraryTest : public ::testing::Test {
 protected:
  PictureLibraryTest() : machine_(Profile()), scope_(machine_) {
    machine_.Dos().SetCurrentDirectory(folder_.path().string());
  }
  // This body runs before the members are destroyed, so the pictures go back to a heap that still
  // exists. Empty slots may be freed too.
  ~PictureLibraryTest() override {
    for (int slot = 0; slot < kPictureSlotCount; ++slot) FreePicture(static_cast<uint8_t>(slot));
  }
  static platform::MachineProfile Profile() {
    platform::MachineProfile profile;
    // Room for three 320 x 200 pictures but not four: each takes 64000 + 10 bytes, so three leave
    // 12770 of the 204800.
    profile.heap_budget_bytes = 200 * 1024;
    return profile;
  }
  void WriteLibrary(const Bytes& bytes) { test_support::WriteBytes(folder_ / "test.gfx", bytes); }
  // Loads test.gfx; returns the exit code it ended with, or -1 when it returned.
  int Load() {
    try {
      LoadPictureLibrary("test.gfx");
    } catch (const platform::ProgramExit& exit) {
      return exit.code;
    }
    // No exit code expected here is negative, so -1 can't be mistaken for one.
    return -1;
  }
  std::string Report() { return machine_.Console().ErrorTranscript(); }

  const test_support::TestFolder folder_;
  platform::Machine machine_;
  SystemScope scope_;
};

TEST_F(PictureLibraryTest, OneRecordFillsSlotOneOnly) {
  WriteLibrary(Record(3, 2, 42, 7));
  EXPECT_EQ(Load(), -1);
  EXPECT_EQ(Pictures[1].Width, 3);
  EXPECT_EQ(Pictures[1].Height, 2);
  EXPECT_EQ(Pictures[1].Palette[0], 42);
  ASSERT_NE(Pictures[1].Pixels, nullptr);
  // The 3 x 2 pixels take indexes 0 to 5, so this is the last one and index 6 is the first byte
  // past them.
  EXPECT_EQ(Pictures[1].Pixels[5], 7);
  EXPECT_EQ(Pictures[1].Pixels[6], 0);        // the slack starts zeroed
  EXPECT_EQ(machine_.Dos().HeapUsed(), 16u);  // 6 + 10 bytes
  for (int slot : {0, 2, 63}) EXPECT_EQ(Pictures[slot].Pixels, nullptr) << slot;
}

TEST_F(PictureLibraryTest, ZeroSizeRecordGetsTenBytesAndTheNextFollows778Later) {
  // The first record has no pixel bytes, so the second starts at offset 778. Its tag and last
  // pixel come out right only if the loader steps exactly that far.
  WriteLibrary(Join({Record(0, 5, 1), Record(2, 2, 2, 9)}));
  EXPECT_EQ(Load(), -1);
  EXPECT_EQ(Pictures[1].Height, 5);
  EXPECT_NE(Pictures[1].Pixels, nullptr);
  EXPECT_EQ(Pictures[2].Palette[0], 2);
  EXPECT_EQ(Pictures[2].Pixels[3], 9);
}

struct FailureCase {
  const char* name;
  Bytes file;
  int exit_code;
  const char* report_part;
};

class PictureLibraryFailure : public PictureLibraryTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PictureLibraryFailure, EndsWithItsCodeAndAOneLineReport) {
  WriteLibrary(GetParam().file);
  EXPECT_EQ(Load(), GetParam().exit_code);
  const std::string report = Report();
  EXPECT_NE(report.find("Error " + std::to_string(GetParam().exit_code) + ": test.gfx: "), std::string::npos)
      << report;
  EXPECT_NE(report.find(GetParam().report_part), std::string::npos) << report;
  // Nothing was printed before the load, so the report needs no leading line break and its only
  // one is at the end.
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
}

// Slot 0 is not filled from a file, so 63 records take slots 1 to 63 and the last one is left
// over.
std::vector<Bytes> SixtyFourRecords() {
  std::vector<Bytes> records;
  for (int i = 0; i < 64; ++i) records.push_back(Record(1, 1, static_cast<uint8_t>(i)));
  return records;
}

// Join takes an initializer list, which can't be made from a vector filled in a loop.
Bytes JoinAll(const std::vector<Bytes>& records) {
  Bytes all;
  for (const Bytes& r : records) all.insert(all.end(), r.begin(), r.end());
  return all;
}

Bytes Truncated(Bytes bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

// A single stray byte already counts as the start of another record. Cutting the 10 x 10 record to
// 800 bytes leaves 22 of its 100 pixels. The two oversized records stop at 778 bytes, yet the
// report must give their size, so the size has to be checked before the pixels are read. 65526 +
// 10 is 65536, one more than 16 bits hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureLibraryFailure,
    ::testing::Values(
        FailureCase{"EmptyFile", {}, 100, "record 1"},
        FailureCase{"OneByteTooMany", Join({Record(2, 2, 0), Bytes{0}}), 100, "record 2"},
        FailureCase{"EndsInsidePixels", Truncated(Record(10, 10, 0), 800), 100, "record 1"},
        FailureCase{"EndsInsidePalette", Truncated(Record(1, 1, 0), 100), 100, "record 1"},
        // 256 x 256 would wrap the 16-bit size to a 10-byte block.
        FailureCase{"OversizedRecord", Truncated(Record(256, 256, 0), 778), 100, "record 1 is 256x256"},
        FailureCase{"JustOverTheLimit", Truncated(Record(65526, 1, 0), 778), 100, "record 1 is 65526x1"},
        FailureCase{"SixtyFourthRecord", JoinAll(SixtyFourRecords()), 100, "record 64 has no slot"},
        FailureCase{
            "HeapExhausted",
            Join({Record(320, 200, 0), Record(320, 200, 0), Record(320, 200, 0), Record(320, 200, 0)}), 203,
            "record 4"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureLibraryTest, MissingFileEndsWithTheSystemsCode) {
  try {
    LoadPictureLibrary("missing.gfx");
    // Without this, a loader that simply returned would skip the check in the handler.
    FAIL() << "returned";
  } catch (const platform::ProgramExit& exit) {
    EXPECT_EQ(exit.code, 2);
  }
  EXPECT_EQ(Report(), "Error 2: missing.gfx: file not found\n");
}

TEST_F(PictureLibraryTest, LargestRecordThatFitsLoads) {
  // 65525 + 10 is 65535, the largest 16-bit block size; one pixel more is the JustOverTheLimit
  // case.
  WriteLibrary(Record(65525, 1, 3));
  EXPECT_EQ(Load(), -1);
  EXPECT_EQ(Pictures[1].Width, 65525);
}

TEST_F(PictureLibraryTest, FreeingTwiceOrAnEmptySlotChangesNothing) {
  WriteLibrary(Record(4, 4, 77));
  ASSERT_EQ(Load(), -1);
  FreePicture(1);
  EXPECT_EQ(Pictures[1].Pixels, nullptr);
  EXPECT_EQ(Pictures[1].Width, 0);
  EXPECT_EQ(Pictures[1].Palette[0], 77);  // the palette stays readable
  EXPECT_EQ(machine_.Dos().HeapUsed(), 0u);
  FreePicture(1);
  FreePicture(0);
  // 200 lies past the last slot, 63, and must be ignored just like an empty one.
  FreePicture(200);
  EXPECT_EQ(machine_.Dos().HeapUsed(), 0u);
  EXPECT_TRUE(Report().empty());
}

}  // namespace
