// Inputs are regular files only, read whole up to their format's limit.
#include "host/files/input_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/special_files.h"
#include "tests/support/test_files.h"
#include "tests/support/test_folder.h"

namespace {

using test_support::TestFolder;

// The limit is inclusive: the 16 characters of at_limit are read, and the 17 of too_large are
// refused. Both fields show up in that refusal, "larger than a test file can be (16 bytes)".
constexpr host::InputKind kSmallKind{"test file", 16};

// Gives back the reader's error line, empty on success. A caller that wants only the error can
// leave out bytes.
std::string Read(const std::string& path, std::vector<uint8_t>* bytes = nullptr) {
  std::vector<uint8_t> ignored;
  return host::ReadInputFile(path, kSmallKind, bytes != nullptr ? bytes : &ignored);
}

TEST(InputFile, ReadsARegularFileWhole) {
  TestFolder dir;
  test_support::WriteText(dir / "at_limit", "0123456789abcdef");
  std::vector<uint8_t> bytes;
  EXPECT_EQ(Read(dir / "at_limit", &bytes), "");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123456789abcdef");
  test_support::WriteText(dir / "empty", "");
  // The vector still holds the 16 bytes of the first read, so an empty result shows that a read
  // replaces the contents and doesn't append.
  EXPECT_EQ(Read(dir / "empty", &bytes), "");
  EXPECT_TRUE(bytes.empty());
}

// None of these may throw, block or read without end: each is one line naming the path.
TEST(InputFile, RefusesWhatIsNotARegularFileOrIsTooLarge) {
  TestFolder dir;
  std::filesystem::create_directory(dir / "folder");
  test_support::WriteText(dir / "too_large", "0123456789abcdefX");
  for (const std::string& why : {test_support::MakeFifo(dir / "fifo"),
                                 test_support::MakeDevice(dir / "zero", test_support::Device::kZero)}) {
    // A skip leaves the whole test, so where either node can't be made the folder, size and
    // missing-file cases don't run either.
    if (!why.empty()) GTEST_SKIP() << why;
  }
  struct Case {
    std::string path;
    std::string error;
  };
  const Case cases[] = {
      {dir / "folder", dir / "folder: a directory, not a file"},
      {dir / "fifo", dir / "fifo: a FIFO, not a file"},
      {dir / "zero", dir / "zero: a device, not a file"},
      {dir / "too_large", dir / "too_large: larger than a test file can be (16 bytes)"},
      {dir / "missing", dir / "missing: No such file or directory"},
      {"", "an empty path names no file"},
  };
  for (const Case& c : cases) {
    // Starts with contents, so that finding it empty proves a refusal clears the caller's vector.
    std::vector<uint8_t> bytes{1, 2, 3};
    EXPECT_EQ(Read(c.path, &bytes), c.error);
    EXPECT_TRUE(bytes.empty()) << c.path;
  }
}

TEST(InputFile, ALinkIsReadAsWhatItNames) {
  TestFolder dir;
  test_support::WriteText(dir / "real", "abc");
  std::filesystem::create_symlink(dir / "real", dir / "link");
  std::vector<uint8_t> bytes;
  EXPECT_EQ(Read(dir / "link", &bytes), "");
  EXPECT_EQ(bytes.size(), 3u);
}

}  // namespace
