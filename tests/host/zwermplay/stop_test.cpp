// A stop signal while zwermplay writes: the file so far is closed whole (its
// header holds the length of what it has), the program says it was stopped
// and exits 128 + the signal's number, as the shell reports a killed program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <string>
#include <vector>

#include "tests/host/zwermplay/run_program.h"
#include "tests/host/zwermplay/run_zwermplay.h"
#include "tests/support/program_run.h"
#include "tests/support/special_files.h"
#include "tests/support/test_files.h"
#include "tests/support/test_folder.h"

namespace zwermplay_test {
namespace {

namespace fs = std::filesystem;
using test_support::TestFolder;

constexpr char kSong[] = R"(
order 0
instrument 1 "tone" wave=square length=64 loop=0,64 volume=40
pattern 0
00 C-2 01 ...
)";

TEST(Stop, ASignalClosesTheFileWholeAndSaysSo) {
  struct Case {
    int signal;
    const char* name;
    const char* option;
  };
  const Case cases[] = {
      {SIGINT, "take.wav", "--wav"},
      {SIGTERM, "take.wav", "--wav"},
      {SIGINT, "take.flac", "--flac"},
  };
  for (const Case& c : cases) {
    TestFolder dir;
    const std::string module = WriteModule(dir.path(), "song.mod", kSong);
    const fs::path folder = dir.path();
    const std::string name = c.name;
    const ProgramRun run = RunZwermplay(
        folder, {c.option, dir / c.name, "--seconds", "20000", module}, {},
        Interrupt{c.signal,
                  [folder, name] { return test_support::WritingUnderTemporaryName(folder, name, 1 << 20); }});
    EXPECT_EQ(run.exit_code, 128 + c.signal) << run.err;
    const std::string said =
        "zwermplay: stopped by " + std::string(c.signal == SIGINT ? "SIGINT" : "SIGTERM");
    EXPECT_EQ(run.err.rfind(said + " after ", 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;

    SF_INFO info{};
    SNDFILE* file = sf_open((dir / c.name).c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << c.name << ": " << sf_strerror(nullptr);
    EXPECT_GT(info.frames, 44100 * 5) << "the music written before the stop";
    std::vector<int16_t> samples(2 * 4096);
    sf_count_t read = 0;
    for (sf_count_t n; (n = sf_readf_short(file, samples.data(), 4096)) > 0;) read += n;
    sf_close(file);
    EXPECT_EQ(read, info.frames) << "every frame the header counts is there";
    if (std::string(c.option) == "--wav") {
      EXPECT_EQ(fs::file_size(dir / c.name), 44 + 4 * static_cast<uintmax_t>(info.frames));
    }
    EXPECT_EQ(test_support::FolderListing(dir.path()), "song.mod " + std::string(c.name));
  }
}

// A FIFO nobody opens, and one whose reader never reads: the stop ends the
// wait to open it and a write that waits alike.
TEST(Stop, ASignalEndsTheWaitForAFifosReader) {
  for (const bool reader_stalls : {false, true}) {
    TestFolder dir;
    const std::string module = WriteModule(dir.path(), "song.mod", kSong);
    if (std::string why = test_support::MakeFifo(dir / "fifo"); !why.empty()) GTEST_SKIP() << why;
    const int reader = reader_stalls ? open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    const ProgramRun run =
        RunZwermplay(dir.path(), {"--flac", dir / "fifo", "--seconds", "600", module}, {},
                     Interrupt::After(std::chrono::milliseconds(reader_stalls ? 1000 : 300)));
    if (reader >= 0) close(reader);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 130) << run.err;
    EXPECT_TRUE(run.err.starts_with("zwermplay: stopped by SIGINT")) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
  }
}

// A report into a pipe whose reader never reads: the stop ends the write
// that waits.
TEST(Stop, ASignalEndsAReportWaitingForAStalledReader) {
  TestFolder dir;
  const std::string module = WriteModule(dir.path(), "song.mod", kSong);
  if (std::string why = test_support::MakeFifo(dir / "fifo"); !why.empty()) GTEST_SKIP() << why;
  const int reader = open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const ProgramRun run = test_support::RunProgram(
      "/bin/sh", {"-c", "exec \"$0\" \"$@\" >fifo", kProgram, "--timeline", "--seconds", "900", module},
      dir.path(), {}, std::chrono::seconds(60), Interrupt::After(std::chrono::milliseconds(1000), SIGTERM));
  close(reader);
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_code, 143) << run.err;
  EXPECT_TRUE(run.err.starts_with("zwermplay: stopped by SIGTERM")) << run.err;
}

}  // namespace
}  // namespace zwermplay_test
