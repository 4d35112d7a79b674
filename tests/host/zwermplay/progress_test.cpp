// The progress line of a long render, as a user sees it on a terminal, and
// nothing of it when the render's messages go to a file.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/program_run.h"
#include "tests/support/test_folder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kProgram = fs::path(ZV_BIN_DIR) / "zwermplay";
const std::string kSong = std::string(ZV_BIN_DIR) + "/kobaltje.mod";

TEST(RenderProgress, ALongRenderShowsWhereItIsHowFastAndWhatItWrote) {
  const test_support::TestFolder dir;
  // Twice through the demo's song to FLAC: about a second of work.
  const test_support::ProgramRun run =
      test_support::RunOnTerminal(kProgram, {"--flac", "a.flac", "--loops", "2", kSong}, dir.path());
  EXPECT_EQ(run.exit_code, 0) << run.out;
  // The time out of the run's (twice through: the second from the restart at order 2), and how far.
  for (const char* part : {"\rorder ", " row ", " / 4:36.5 ", " %", "x real time", " | FLAC "}) {
    EXPECT_NE(run.out.find(part), std::string::npos) << part << "\n" << run.out;
  }
  EXPECT_TRUE(run.out.ends_with("\x1b[K\n")) << run.out;
  const test_support::ProgramRun quiet =
      test_support::RunProgram(kProgram, {"--flac", "b.flac", "--loops", "2", kSong}, dir.path());
  EXPECT_EQ(quiet.exit_code, 0);
  EXPECT_EQ(quiet.err, "");
}

}  // namespace
