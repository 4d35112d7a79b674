/*
 * Writes small generated pictures through a PngSequenceWriter and reads the PNG files back to
 * compare pixels, sizes and file counts. Each test makes its own temporary folder, adds pictures
 * under rising numbers, and calls Finish before looking at the files. The same generator supplies
 * both the input and the expected pixels, so no reference images are needed.
 */
#include "host/recording/png_sequence.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/media_tools.h"
#include "tests/support/test_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 32;
constexpr int kHeight = 20;

std::vector<uint8_t> Picture(int n) {
  std::vector<uint8_t> rgb(kWidth * kHeight * 3);
  // The i / 97 term makes two pictures differ by more than a constant: byte 97 of picture 1 is 679
  // + 13 + 1 = 693, stored as 181.
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7 + n * 13 + (i / 97) * n);
  return rgb;
}

fs::path FileOf(const fs::path& folder, int n) {
  // The name must match the "frame_" prefix given to the writers; number 5 gives frame_000005.png.
  char name[32];
  std::snprintf(name, sizeof name, "frame_%06d.png", n);
  return folder / name;
}

TEST(PngSequence, EveryPictureBecomesItsNumberedFileWithTheSamePixels) {
  const test_support::TestFolder folder;
  constexpr int kPictures = 40;
  for (int workers : {1, 4}) {
    const fs::path out = folder / ("workers" + std::to_string(workers));
    fs::create_directory(out);
    host::PngSequenceWriter writer(out.string(), "frame_", workers);
    // Files take the numbers they are given.
    const int first = workers * 100;
    for (int n = 0; n < kPictures; ++n) {
      const std::vector<uint8_t> picture = Picture(n);
      ASSERT_EQ(writer.Add(first + n, {picture.data(), kWidth, kHeight}), "");
    }
    ASSERT_EQ(writer.Finish(), "");
    EXPECT_EQ(writer.FilesWritten(), static_cast<uint64_t>(kPictures));
    for (int n = 0; n < kPictures; ++n) {
      EXPECT_EQ(test_support::ReadPngRgb(FileOf(out, first + n)), Picture(n)) << workers << " " << n;
    }
    // Counting the folder's entries also catches stray files beside the expected ones.
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), kPictures);
  }
}

// A repeat is written from the picture before it, and only a repeat: the
// same bytes in another shape are another picture.
TEST(PngSequence, RepeatedPicturesAreWholeFilesOfTheirOwn) {
  const test_support::TestFolder folder;
  struct Shown {
    int picture;
    int width;
  };
  // Entries 3 and 4 hold the same 1920 bytes, first as 32x20 and then as 20x32, so comparing bytes
  // alone would wrongly take the second for a repeat.
  const Shown shown[] = {{0, kWidth},  {0, kWidth}, {1, kWidth},  {1, kWidth},  {1, kHeight},
                         {1, kHeight}, {0, kWidth}, {2, kHeight}, {2, kHeight}, {2, kWidth}};
  host::PngSequenceWriter writer(folder.path().string(), "frame_", 3);
  for (size_t n = 0; n < std::size(shown); ++n) {
    const std::vector<uint8_t> picture = Picture(shown[n].picture);
    ASSERT_EQ(writer.Add(n, {picture.data(), shown[n].width, kWidth * kHeight / shown[n].width}), "");
  }
  ASSERT_EQ(writer.Finish(), "");
  for (size_t n = 0; n < std::size(shown); ++n) {
    int width = 0;
    EXPECT_EQ(test_support::ReadPngRgb(FileOf(folder.path(), n), &width), Picture(shown[n].picture)) << n;
    EXPECT_EQ(width, shown[n].width) << n;
  }
}

TEST(PngSequence, AFileThatCannotBeWrittenEndsTheSequenceThereAndSaysWhy) {
  const test_support::TestFolder folder;
  // A folder where file 5 should go: that file cannot be made.
  fs::create_directory(FileOf(folder.path(), 5));
  host::PngSequenceWriter writer(folder.path().string(), "frame_", 4);
  std::string error;
  for (int n = 0; n < 30 && error.empty(); ++n) {
    const std::vector<uint8_t> picture = Picture(n);
    error = writer.Add(n, {picture.data(), kWidth, kHeight});
  }
  // The failure may surface in a later Add or only in Finish, so both are asked.
  if (error.empty()) error = writer.Finish();
  EXPECT_NE(error.find(FileOf(folder.path(), 5).string()), std::string::npos) << error;
  EXPECT_EQ(writer.Finish(), error);
  EXPECT_EQ(writer.FilesWritten(), 5u);
  for (int n = 0; n < 5; ++n) EXPECT_EQ(test_support::ReadPngRgb(FileOf(folder.path(), n)), Picture(n)) << n;
  // Starts at 6 because the folder standing at number 5 does exist.
  for (int n = 6; n < 30; ++n) EXPECT_FALSE(fs::exists(FileOf(folder.path(), n))) << n;
}

}  // namespace
