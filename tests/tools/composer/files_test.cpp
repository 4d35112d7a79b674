// What zwermcompose does with files that are not what it expects: an output
// that is the score or a device, inputs that are no regular file, a full
// disk, hostile names in a dumped module, and a stop while it waits.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/special_files.h"
#include "tests/support/test_files.h"
#include "tests/support/test_folder.h"
#include "tools/composer/composer.h"

namespace {

namespace fs = std::filesystem;
using test_support::FolderListing;
using test_support::ReadText;
using test_support::TestFolder;
using test_support::WriteText;

// Compiles to a small module of 1084 + 1024 + 100 = 2208 bytes.
constexpr char kScore[] = "order 0\ninstrument 1 \"n\" wave=noise length=100\npattern 0\n00 C-2 01 ...\n";

// Runs with the test folder as working directory, so the tests can pass bare names and expect the
// same bare names in the messages.
test_support::ProgramRun Compose(const TestFolder& dir, const std::vector<std::string>& args) {
  return test_support::RunProgram(ZWERMCOMPOSE_PATH, args, dir.path());
}

TEST(ComposeFiles, AnOutputThatIsTheScoreIsRefusedAndTheScoreKept) {
  TestFolder dir;
  WriteText(dir / "a.score", kScore);
  // A hard link is a second name for the same file, so comparing path texts, even normalised ones,
  // would not notice it. The `./a.score` case covers a different spelling of one path.
  fs::create_hard_link(dir / "a.score", dir / "b.score");
  struct Case {
    std::string score;
    std::string module;
  };
  const Case cases[] = {{"a.score", "a.score"}, {"a.score", "./a.score"}, {"a.score", "b.score"}};
  for (const Case& c : cases) {
    const test_support::ProgramRun run = Compose(dir, {c.score, c.module});
    EXPECT_EQ(run.exit_code, 2) << c.module;
    EXPECT_EQ(run.err,
              "zwermcompose: the module " + c.module + " is the same file as the score " + c.score + "\n");
  }
  EXPECT_EQ(ReadText(dir / "a.score"), kScore);
}

TEST(ComposeFiles, AnInputThatIsNoRegularFileIsOneLineAndExit2) {
  TestFolder dir;
  fs::create_directory(dir / "folder");
  // Both helpers return an empty string on success and otherwise the reason, which becomes the
  // skip message where such nodes cannot be made.
  for (const std::string& why : {test_support::MakeFifo(dir / "fifo"),
                                 test_support::MakeDevice(dir / "zero", test_support::Device::kZero)}) {
    if (!why.empty()) GTEST_SKIP() << why;
  }
  // Opening a FIFO that has no writer blocks, and reading a zero device never reaches an end. The
  // program therefore has to look at the kind of file before it reads, both when composing and
  // when dumping.
  for (const char* input : {"folder", "fifo", "zero"}) {
    const std::string kind = input == std::string("folder") ? "a directory"
                             : input == std::string("fifo") ? "a FIFO"
                                                            : "a device";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{input, "out.mod"}, {"--dump", input, "out"}}) {
      const test_support::ProgramRun run = Compose(dir, args);
      EXPECT_EQ(run.exit_code, 2) << args[0] << " " << args[1];
      EXPECT_EQ(run.err, "zwermcompose: " + std::string(input) + ": " + kind + ", not a file\n");
      EXPECT_EQ(run.out, "");
    }
  }
  EXPECT_FALSE(fs::exists(dir / "out.mod"));
  EXPECT_FALSE(fs::exists(dir / "out"));
}

// A null device takes the module and a full one refuses it; both stay the
// nodes they were (no "OUT.part" is renamed over them).
TEST(ComposeFiles, ADeviceIsWrittenInPlaceAndNeverReplaced) {
  TestFolder dir;
  WriteText(dir / "a.score", kScore);
  for (const auto& [name, device] :
       {std::pair{"null", test_support::Device::kNull}, {"full", test_support::Device::kFull}}) {
    if (std::string why = test_support::MakeDevice(dir / name, device); !why.empty()) GTEST_SKIP() << why;
  }
  // The null device accepts and discards the whole module, so this run succeeds; the full device
  // fails each write with ENOSPC, which the message below reports.
  EXPECT_EQ(Compose(dir, {"a.score", "null"}).exit_code, 0);
  const test_support::ProgramRun full = Compose(dir, {"a.score", "full"});
  EXPECT_EQ(full.exit_code, 2);
  EXPECT_EQ(full.err, "zwermcompose: cannot write full: No space left on device\n");
  for (const char* name : {"null", "full"}) {
    // Had a finished file been renamed over the node, stat would report a regular file here
    // instead of a character device.
    struct stat info {};
    ASSERT_EQ(stat((dir / name).c_str(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode)) << name;
  }
  // The exact listing also shows that neither run left a partial file behind.
  EXPECT_EQ(FolderListing(dir.path()), "a.score full null");
}

TEST(ComposeFiles, AFullDiskLeavesTheEarlierModuleAsItWas) {
  TestFolder dir;
  // 64 KiB is less than half of the module, so the write runs out of space partway. The mount is
  // declared after dir and so is destroyed before it, as a folder cannot be removed while
  // something is mounted in it.
  const test_support::TestMount disk = test_support::TestMount::SmallTmpfs(dir / "disk", 64 * 1024);
  if (!disk.error().empty()) GTEST_SKIP() << disk.error();
  WriteText(dir / "disk/song.mod", "earlier module");
  // The whole song is some 130 KiB of module.
  const test_support::ProgramRun run = Compose(dir, {KOBALTJE_SCORE_PATH, "disk/song.mod"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.err, "zwermcompose: cannot write disk/song.mod: No space left on device\n");
  // Writing straight into song.mod would already have destroyed the earlier bytes by the time the
  // disk was full. The listing below checks that the unfinished output is gone too.
  EXPECT_EQ(ReadText(dir / "disk/song.mod"), "earlier module");
  EXPECT_EQ(FolderListing(dir / "disk"), "song.mod");
}

TEST(ComposeFiles, ADumpShowsNamesOnlyAsPrintableText) {
  TestFolder dir;
  std::vector<uint8_t> module = composer::CompileScore(kScore, "x").module;
  // Both texts are terminal escape sequences: the first sets the window title, the second clears
  // the screen. They go straight into the compiled bytes, the title at 0 and instrument 1's name
  // at 20, and fit their fields with 10 and 9 bytes.
  const std::string title = "\x1b]0;owned\x07";
  const std::string name = "\x1b[2Jnoise";
  std::copy(title.begin(), title.end(), module.begin());
  std::copy(name.begin(), name.end(), module.begin() + 20);
  WriteText(dir / "hostile.mod", std::string(module.begin(), module.end()));
  const test_support::ProgramRun run = Compose(dir, {"--dump", "hostile.mod", "dump"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // The score shows them as printable text; the raw lines keep their bytes, in hex.
  const std::string score = ReadText(dir / "dump" / "hostile.score");
  EXPECT_EQ(score.find('\x1b'), std::string::npos);
  EXPECT_NE(score.find("title \".]0;owned.\""), std::string::npos) << score;
  EXPECT_NE(score.find("\".[2Jnoise\""), std::string::npos) << score;
  EXPECT_NE(score.find("raw 0 1B  # title"), std::string::npos) << score;
  // The file name is stricter than the score's text: the escape and the bracket are dropped and
  // the J becomes lower case, which leaves `2jnoise` after the instrument number.
  EXPECT_EQ(FolderListing(dir / "dump"), "01-2jnoise.wav hostile.score");
}

// Opening a FIFO for writing blocks until someone reads, and nobody does here, so only the
// interrupt after 300 ms can end the wait.
TEST(ComposeFiles, AStopSignalEndsTheWaitForAFifosReader) {
  TestFolder dir;
  WriteText(dir / "a.score", kScore);
  if (std::string why = test_support::MakeFifo(dir / "fifo"); !why.empty()) GTEST_SKIP() << why;
  const test_support::ProgramRun run = test_support::RunProgram(
      ZWERMCOMPOSE_PATH, {"a.score", "fifo"}, dir.path(), {}, std::chrono::seconds(60),
      test_support::Interrupt::After(std::chrono::milliseconds(300)));
  // 130 is the shell's convention for a stop by signal: 128 + 2, the number of SIGINT.
  EXPECT_EQ(run.exit_code, 130);
  EXPECT_EQ(run.err, "zwermcompose: stopped by SIGINT; fifo was not written\n");
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
}

}  // namespace
