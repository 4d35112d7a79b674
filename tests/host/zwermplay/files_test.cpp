// What zwermplay does with files that are not what it expects: inputs that
// are no regular file, outputs that are an input or each other, outputs on a
// full disk, devices; and names from a module shown on a terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "player/song/module_format.h"
#include "tests/host/zwermplay/run_program.h"
#include "tests/host/zwermplay/run_zwermplay.h"
#include "tests/support/special_files.h"
#include "tests/support/test_files.h"
#include "tests/support/test_folder.h"

namespace zwermplay_test {
namespace {

namespace fs = std::filesystem;
using test_support::FolderListing;
using test_support::ReadText;
using test_support::TestFolder;

// One order, which the D00 in row 15 ends after 16 rows, and one 64-byte sample, so a full play is
// short.
constexpr char kSong[] = R"(
title "files"
order 0
instrument 1 "tone" wave=square length=64 loop=0,64 volume=40
pattern 0
00 C-2 01 ...
15 --- .. D00
)";

// The path must be judged by its type before any byte is read: opening a FIFO waits for a writer,
// and a zero device never reaches an end.
TEST(Files, AnInputThatIsNoRegularFileIsOneLineAndExit2) {
  TestFolder dir;
  fs::create_directory(dir / "folder");
  // Both are made before the loop runs. A non-empty string says why one could not be, and the test
  // is then skipped, not failed.
  for (const std::string& why : {test_support::MakeFifo(dir / "fifo"),
                                 test_support::MakeDevice(dir / "zero", test_support::Device::kZero)}) {
    if (!why.empty()) GTEST_SKIP() << why;
  }
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // The message is joined on as if it were part of the file name: in a folder /t, the last but one
  // expects "/t/zero: a device, not a file".
  const Case cases[] = {
      {{dir / "folder"}, dir / "folder: a directory, not a file"},
      {{dir / "fifo"}, dir / "fifo: a FIFO, not a file"},  // no writer: must not wait for one
      {{dir / "zero"}, dir / "zero: a device, not a file"},
      {{"--info", dir / "zero"}, dir / "zero: a device, not a file"},
      {{dir / "missing.mod"}, dir / "missing.mod: No such file or directory"},
  };
  for (const Case& c : cases) {
    const RunOutput run = RunWith(c.args);
    EXPECT_EQ(run.code, 2) << c.error;
    EXPECT_EQ(run.err, "zwermplay: " + c.error + "\n");
  }
}

TEST(Files, AModuleLargerThanTheFormatAllowsIsNotRead) {
  TestFolder dir;
  std::vector<uint8_t> bytes = Compile(kSong);
  // Zeros take a valid module one byte past the limit. Its header stays good, so only the size can
  // be the ground for refusal.
  bytes.resize(kLargestModuleBytes + 1);
  WriteBytes(dir / "huge.mod", bytes);
  const RunOutput run = RunWith({"--info", dir / "huge.mod"});
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.err, "zwermplay: " + (dir / "huge.mod").string() + ": larger than a module can be (" +
                         std::to_string(kLargestModuleBytes) + " bytes)\n");
}

// Refused before any work: the module and what was there stay as they were.
TEST(Files, AnOutputThatIsAnInputOrAnotherOutputIsRefused) {
  TestFolder dir;
  const std::string module = WriteModule(dir.path(), "song.mod", kSong);
  const std::string module_bytes = ReadText(module);
  test_support::WriteText(dir / "take", "earlier take");
  fs::create_symlink("song.mod", dir / "link.mod");
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"--wav", dir / "take", "--flac", dir / "take", module},
       "--flac " + (dir / "take").string() + " is the same file as --wav " + (dir / "take").string()},
      {{"--wav", dir / "new", "--flac", dir / "./new", module},
       "--flac " + (dir / "./new").string() + " is the same file as --wav " + (dir / "new").string()},
      {{"--wav", module, module}, "--wav " + module + " is the same file as the module " + module},
      {{"--flac", dir / "link.mod", module},
       "--flac " + (dir / "link.mod").string() + " is the same file as the module " + module},
      {{"--wav", "", module}, "--wav needs a path, not an empty one (try --help)"},
      {{"--flac", "", module}, "--flac needs a path, not an empty one (try --help)"},
  };
  for (const Case& c : cases) {
    const RunOutput run = RunWith(c.args);
    EXPECT_EQ(run.code, 2) << c.error;
    EXPECT_EQ(run.err, "zwermplay: " + c.error + "\n");
  }
  EXPECT_EQ(ReadText(module), module_bytes);
  EXPECT_EQ(ReadText(dir / "take"), "earlier take");
  EXPECT_EQ(FolderListing(dir.path()), "link.mod song.mod take");
}

// A failed write says why in one line and leaves no file, nor a cut one,
// under the name asked for; an earlier file of that name stays whole.
TEST(Files, AnOutputOnAFullDiskLeavesNothingNew) {
  TestFolder dir;
  const std::string module = WriteModule(dir.path(), "song.mod", kSong);
  const test_support::TestMount disk = test_support::TestMount::SmallTmpfs(dir / "disk", 64 * 1024);
  if (!disk.error().empty()) GTEST_SKIP() << disk.error();
  test_support::WriteText(dir / "disk/kept", "earlier take");
  for (const char* option : {"--wav", "--flac"}) {
    for (const std::string name : {"kept", "new"}) {
      const std::string path = dir / ("disk/" + name);
      const RunOutput run = RunWith({option, path, "--seconds", "10", module});
      EXPECT_EQ(run.code, 1) << option << " " << name;
      EXPECT_EQ(run.err, "zwermplay: cannot write " + path + ": No space left on device\n");
    }
  }
  EXPECT_EQ(ReadText(dir / "disk/kept"), "earlier take");
  EXPECT_EQ(FolderListing(dir / "disk"), "kept");
}

// A WAV that would pass the 4 GiB its header can count is refused before
// the run; FLAC, with no such limit, is not.
TEST(Files, AWavTooLongForItsHeaderIsRefusedBeforeThePlay) {
  TestFolder dir;
  // Our song is 2:26 once through.
  const std::string module = std::string(ZV_BIN_DIR) + "/kobaltje.mod";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--seconds", "24400"}, {"--loops", "250"}}) {
    std::vector<std::string> command = args;
    command.insert(command.end(), {"--wav", (dir / "long.wav").string(), module});
    const RunOutput run = RunWith(command);
    EXPECT_EQ(run.code, 1) << args[0];
    EXPECT_TRUE(run.err.starts_with("zwermplay: --wav " + (dir / "long.wav").string() + ": ")) << run.err;
    EXPECT_TRUE(
        run.err.ends_with(", more than the 4 GiB a WAV file can hold (--flac can; --seconds asks for "
                          "less)\n"))
        << run.err;
  }
  EXPECT_EQ(FolderListing(dir.path()), "");
}

// The report's reader going away (`| head -1`) is a quiet stop with the code
// a pipeline expects; the sound file is closed whole, no temporary left.
TEST(Files, AClosedPipeIsAQuietStop) {
  TestFolder dir;
  const std::string module = WriteModule(dir.path(), "song.mod", kSong);
  const std::string script = "\"$0\" \"$@\" | head -1 >/dev/null; exit ${PIPESTATUS[0]}";
  const test_support::ProgramRun run = test_support::RunProgram(
      "/bin/bash", {"-c", script, kProgram, module, "--timeline", "--seconds", "900", "--wav", "p.wav"},
      dir.path());
  EXPECT_EQ(run.exit_code, 141) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(FolderListing(dir.path()), "p.wav song.mod");
  EXPECT_GT(fs::file_size(dir / "p.wav"), 44u);
}

// What goes to standard output is checked to its end: a full device is one
// line and the output-failure exit code.
TEST(Files, AReportThatCannotBeWrittenIsOneLine) {
  TestFolder dir;
  if (std::string why = test_support::MakeDevice(dir / "full", test_support::Device::kFull); !why.empty()) {
    GTEST_SKIP() << why;
  }
  const std::string module = WriteModule(dir.path(), "song.mod", kSong);
  for (const char* report : {"--timeline", "--info", "--help"}) {
    const test_support::ProgramRun run = test_support::RunProgram(
        "/bin/sh", {"-c", "exec \"$0\" \"$@\" >full", kProgram, report, module}, dir.path());
    EXPECT_EQ(run.exit_code, 1) << report;
    EXPECT_EQ(run.err, "zwermplay: cannot write the standard output: No space left on device\n") << report;
  }
  EXPECT_EQ(FolderListing(dir.path()), "full song.mod");
}

TEST(Files, AnOutputInAReadOnlyOrMissingFolderIsFoundBeforeThePlay) {
  TestFolder dir;
  const std::string module = WriteModule(dir.path(), "song.mod", kSong);
  const test_support::TestMount read_only = test_support::TestMount::ReadOnly(dir / "read_only");
  if (!read_only.error().empty()) GTEST_SKIP() << read_only.error();
  struct Case {
    std::string path;
    std::string error;
  };
  const Case cases[] = {
      {dir / "read_only/take.wav",
       "cannot write " + (dir / "read_only/take.wav").string() + ": Read-only file system"},
      {dir / "missing/take.wav",
       "cannot write " + (dir / "missing/take.wav").string() + ": No such file or directory"},
  };
  for (const Case& c : cases) {
    // A timeline would be printed as the song plays: none means nothing was played.
    const RunOutput run = RunWith({"--timeline", "--wav", c.path, module});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "zwermplay: " + c.error + "\n");
    EXPECT_EQ(run.out, "");
  }
}

// Writing a temporary file and renaming it over the output, a common way to keep an earlier file
// whole, would put a regular file in the device's place. So the type is checked after each run,
// and the listing shows that nothing was left beside it.
TEST(Files, ANullDeviceTakesTheMusicAndStaysADevice) {
  TestFolder dir;
  const std::string module = WriteModule(dir.path(), "song.mod", kSong);
  if (std::string why = test_support::MakeDevice(dir / "null", test_support::Device::kNull); !why.empty()) {
    GTEST_SKIP() << why;
  }
  for (const char* option : {"--wav", "--flac"}) {
    const RunOutput run = RunWith({option, dir / "null", module});
    EXPECT_EQ(run.code, 0) << run.err;
    struct stat info {};
    ASSERT_EQ(stat((dir / "null").c_str(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode)) << option;
  }
  EXPECT_EQ(FolderListing(dir.path()), "null song.mod");
}

TEST(Files, NamesFromTheModuleReachTheTerminalOnlyAsPrintableText) {
  TestFolder dir;
  std::vector<uint8_t> bytes = Compile(kSong);
  // ESC ] 0 ; text BEL sets the window title on many terminals. The title field starts the file,
  // and these 10 bytes cover the 5 of "files".
  const std::string title = "\x1b]0;owned\x07";
  std::copy(title.begin(), title.end(), bytes.begin());
  // ESC [ 2 J clears the screen. Instrument 1's name follows the 20-byte title, hence the offset
  // below.
  const std::string name = "\x1b[2Jtone";
  std::copy(name.begin(), name.end(), bytes.begin() + 20);
  WriteBytes(dir / "hostile.mod", bytes);
  const RunOutput run = RunWith({"--info", dir / "hostile.mod"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
  // Each control byte becomes one dot and the rest is kept, so the title's 10 bytes print as 10
  // characters.
  EXPECT_NE(run.out.find("title      .]0;owned."), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(".[2Jtone"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace zwermplay_test
