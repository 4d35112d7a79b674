// What zwermgfx does with files that are not what it expects: inputs that
// are no regular file or too large, outputs that are an input, devices, a
// full disk; and a stop while it waits.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/special_files.h"
#include "tests/support/test_files.h"
#include "tests/support/test_folder.h"
#include "tests/tools/zwermgfx/test_files.h"
#include "tools/zwermgfx/gfx_library.h"

namespace zwermgfx {
namespace {

namespace fs = std::filesystem;
using test_support::FolderListing;
using test_support::TestFolder;

TEST(ZwermgfxFiles, AnInputThatIsNoRegularFileIsOneLineAndExit2) {
  TestFolder dir;
  fs::create_directory(dir / "folder");
  for (const std::string& why : {test_support::MakeFifo(dir / "fifo"),
                                 test_support::MakeDevice(dir / "zero", test_support::Device::kZero)}) {
    if (!why.empty()) GTEST_SKIP() << why;
  }
  WriteBytes(dir / "huge.gfx", std::vector<uint8_t>(kLargestPictureLibraryBytes + 1));
  const std::string too_large = (dir / "huge.gfx").string() + ": larger than a picture library can be (" +
                                std::to_string(kLargestPictureLibraryBytes) + " bytes)";
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"list", dir / "folder"}, dir / "folder: a directory, not a file"},
      {{"list", dir / "fifo"}, dir / "fifo: a FIFO, not a file"},  // no writer: must not wait for one
      {{"list", dir / "zero"}, dir / "zero: a device, not a file"},
      {{"unpack", dir / "zero", dir / "out"}, dir / "zero: a device, not a file"},
      {{"unpack", dir / "folder", dir / "out"}, dir / "folder: a directory, not a file"},
      {{"pack", dir / "lib.gfx", dir / "folder"}, dir / "folder: a directory, not a file"},
      {{"pack", dir / "lib.gfx", dir / "fifo"}, dir / "fifo: a FIFO, not a file"},
      {{"pack", dir / "lib.gfx", dir / "zero"}, dir / "zero: a device, not a file"},
      {{"list", dir / "huge.gfx"}, too_large},
      {{"list", dir / "missing.gfx"}, dir / "missing.gfx: No such file or directory"},
  };
  for (const Case& c : cases) {
    const CommandRun run = Zwermgfx(c.args);
    EXPECT_EQ(run.code, kExitInput) << c.error;
    EXPECT_EQ(run.err, "zwermgfx: " + c.error + "\n");
  }
  EXPECT_EQ(FolderListing(dir.path()), "fifo folder huge.gfx zero") << "nothing was made";
}

// (pack onto one of its pictures: PackRefusesATargetThatIsNotAPictureLibrary)
TEST(ZwermgfxFiles, AnOutputThatIsAnInputIsRefused) {
  TestFolder dir;
  WriteFixture(dir / "a.png", MakeIndexed(8, 8, 1));
  fs::create_directory(dir / "pictures");
  ASSERT_EQ(Zwermgfx({"pack", dir / "pictures/01.png", dir / "a.png"}).code, kExitOk);
  const std::vector<uint8_t> picture = ReadBytes(dir / "a.png");
  const std::vector<uint8_t> library = ReadBytes(dir / "pictures/01.png");
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"unpack", dir / "pictures/01.png", dir / "pictures"},
       "the picture " + (dir / "pictures/01.png").string() + " is the same file as the library " +
           (dir / "pictures/01.png").string()},
      {{"pack", "", dir / "a.png"}, "an empty path names no file"},
      {{"unpack", dir / "pictures/01.png", ""}, "an empty path names no folder"},
  };
  for (const Case& c : cases) {
    const CommandRun run = Zwermgfx(c.args);
    EXPECT_EQ(run.code, kExitError) << c.error;
    EXPECT_EQ(run.err, "zwermgfx: " + c.error + "\n");
  }
  EXPECT_EQ(ReadBytes(dir / "a.png"), picture);
  EXPECT_EQ(ReadBytes(dir / "pictures/01.png"), library);
}

// A device is written in place: a null one takes the library, a full one
// refuses it with one line; both stay the nodes they were.
TEST(ZwermgfxFiles, ADeviceIsWrittenInPlace) {
  TestFolder dir;
  WriteFixture(dir / "a.png", MakeIndexed(8, 8, 1));
  for (const auto& [name, device] :
       {std::pair{"null", test_support::Device::kNull}, {"full", test_support::Device::kFull}}) {
    if (std::string why = test_support::MakeDevice(dir / name, device); !why.empty()) GTEST_SKIP() << why;
  }
  EXPECT_EQ(Zwermgfx({"pack", dir / "null", dir / "a.png"}).code, kExitOk);
  const CommandRun full = Zwermgfx({"pack", dir / "full", dir / "a.png"});
  EXPECT_EQ(full.code, kExitError);
  EXPECT_EQ(full.err, "zwermgfx: cannot write " + (dir / "full").string() + ": No space left on device\n");
  for (const char* name : {"null", "full"}) {
    struct stat info {};
    ASSERT_EQ(stat((dir / name).c_str(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode)) << name;
  }
}

// A full disk: one line that names the path once, no cut file under any name
// asked for, and an earlier library of that name as it was.
TEST(ZwermgfxFiles, AFullDiskLeavesOnlyWholeFiles) {
  TestFolder dir;
  // Noise, which no compression makes much smaller than its 64 000 pixels.
  IndexedFixture noise = MakeIndexed(320, 200, 3);
  uint32_t state = 1;
  for (uint8_t& index : noise.indices) {
    state = state * 1664525u + 1013904223u;
    index = static_cast<uint8_t>(state >> 24);
  }
  std::vector<std::string> pack_args = {"pack", dir / "lib.gfx"};
  for (int i = 0; i < 4; ++i) {
    WriteFixture(dir / (std::to_string(i) + ".png"), noise);
    pack_args.push_back(dir / (std::to_string(i) + ".png"));
  }
  ASSERT_EQ(Zwermgfx(pack_args).code, kExitOk);  // 4 x 64 778 bytes
  const test_support::TestMount disk = test_support::TestMount::SmallTmpfs(dir / "disk", 160 * 1024);
  if (!disk.error().empty()) GTEST_SKIP() << disk.error();
  ASSERT_EQ(Zwermgfx({"pack", dir / "disk/o.gfx", dir / "0.png"}).code, kExitOk);
  const std::vector<uint8_t> earlier = ReadBytes(dir / "disk/o.gfx");
  pack_args[1] = dir / "disk/o.gfx";
  const CommandRun pack = Zwermgfx(pack_args);
  EXPECT_EQ(pack.code, kExitError);
  EXPECT_EQ(pack.err,
            "zwermgfx: cannot write " + (dir / "disk/o.gfx").string() + ": No space left on device\n");
  EXPECT_EQ(ReadBytes(dir / "disk/o.gfx"), earlier);
  EXPECT_EQ(FolderListing(dir / "disk"), "o.gfx");

  // The pictures do not all fit: those written are whole, the one that failed is not there.
  const CommandRun unpack = Zwermgfx({"unpack", dir / "lib.gfx", dir / "disk/pictures"});
  EXPECT_EQ(unpack.code, kExitError);
  EXPECT_EQ(LineCount(unpack.err), 1) << unpack.err;
  EXPECT_NE(unpack.err.find(": No space left on device"), std::string::npos) << unpack.err;
  size_t whole = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir / "disk/pictures")) {
    PngImage image;
    std::string error;
    EXPECT_EQ(ReadPng(entry.path(), kMostPicturePixels, image, error), PngStatus::kOk) << error;
    EXPECT_EQ(image.indices, noise.indices) << entry.path();
    ++whole;
  }
  EXPECT_GT(whole, 0u);
  EXPECT_LT(whole, 4u);
}

// Waiting for a FIFO's reader, a stop signal ends the program with nothing written.
TEST(ZwermgfxFiles, AStopSignalEndsTheWaitAndSaysSo) {
  TestFolder dir;
  WriteFixture(dir / "a.png", MakeIndexed(8, 8, 1));
  if (std::string why = test_support::MakeFifo(dir / "fifo"); !why.empty()) GTEST_SKIP() << why;
  const test_support::ProgramRun run = test_support::RunProgram(
      ZV_ZWERMGFX, {"pack", dir / "fifo", dir / "a.png"}, dir.path(), {}, std::chrono::seconds(60),
      test_support::Interrupt::After(std::chrono::milliseconds(300), SIGTERM));
  EXPECT_EQ(run.exit_code, 128 + SIGTERM);
  EXPECT_EQ(run.err, "zwermgfx: stopped by SIGTERM; " + (dir / "fifo").string() + " was not written\n");
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
}

// The listing is an output: a full device is one line and exit 1; a closed
// pipe a quiet stop with the code a pipeline expects.
TEST(ZwermgfxFiles, AListingThatCannotBeWrittenIsSaid) {
  TestFolder dir;
  if (std::string why = test_support::MakeDevice(dir / "full", test_support::Device::kFull); !why.empty()) {
    GTEST_SKIP() << why;
  }
  const std::string library = ZV_KOBALTJE_GFX;
  struct Case {
    std::string shell;
    int exit_code;
    std::string err;
  };
  const Case cases[] = {
      {"exec \"$0\" \"$@\" >full", 1,
       "zwermgfx: cannot write the standard output: No space left on device\n"},
      // The reader has gone before the first write.
      {"{ sleep 0.5; \"$0\" \"$@\"; } | true; exit ${PIPESTATUS[0]}", 141, ""},
  };
  for (const Case& c : cases) {
    const test_support::ProgramRun run =
        test_support::RunProgram("/bin/bash", {"-c", c.shell, ZV_ZWERMGFX, "list", library}, dir.path());
    EXPECT_EQ(run.exit_code, c.exit_code) << c.shell;
    EXPECT_EQ(run.err, c.err) << c.shell;
  }
}

}  // namespace
}  // namespace zwermgfx
