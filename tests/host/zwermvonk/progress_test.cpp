// The progress line of long offline runs, as a user sees it on a terminal:
// below the demo's console text, rewritten in place, ended before the run's
// last words; and nothing of it off a terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/test_folder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kProgram = fs::path(ZV_BIN_DIR) / "zwermvonk";
// Long enough that the line is shown a few times (the video's encoding sets the pace).
const std::vector<std::string> kArgs = {"--data",        ZV_BIN_DIR, "--headless", "--fast",
                                        "--max-seconds", "6",        "--record",   "v.mp4",
                                        "--record-size", "640x480",  "--wav",      "a.wav"};

TEST(Progress, AFastRunWithOutputsShowsOneLineBelowTheConsoleTextOnATerminal) {
  const test_support::TestFolder dir;
  const test_support::ProgramRun run = test_support::RunOnTerminal(kProgram, kArgs, dir.path());
  EXPECT_EQ(run.exit_code, 124) << run.out;
  const std::string& screen = run.out;
  // It starts on a line of its own after "Running...", the console's last text.
  const size_t first = screen.find("\r\x1b[K");
  const size_t line = screen.find("Running...\n\rorder ");
  ASSERT_NE(line, std::string::npos) << screen;
  EXPECT_LT(line, first) << screen;
  // Position, time, speed and what was written, rewritten in place.
  // The time out of the run's (here --max-seconds ends it), and how far that is.
  for (const char* part : {" row ", " | 0:0", " / 0:06.0 ", " %", "x real time", " | WAV ", " | video "}) {
    EXPECT_NE(screen.find(part), std::string::npos) << part << "\n" << screen;
  }
  // The last state stays, ended, and the run's report follows on the next line.
  const std::string end = "\x1b[K\nzwermvonk: stopped after 6 seconds of virtual time (--max-seconds)\n";
  EXPECT_TRUE(screen.ends_with(end)) << screen;
  EXPECT_NE(screen.rfind("\rorder  ", screen.size() - end.size()), std::string::npos) << screen;
}

TEST(Progress, NothingOfItOffATerminal) {
  const test_support::TestFolder dir;
  const test_support::ProgramRun run = test_support::RunProgram(kProgram, kArgs, dir.path());
  EXPECT_EQ(run.exit_code, 124);
  EXPECT_EQ(run.err, "\nzwermvonk: stopped after 6 seconds of virtual time (--max-seconds)\n");
}

}  // namespace
