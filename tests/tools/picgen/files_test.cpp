// zwermpicgen as a user meets it: a folder it cannot write in, or no fonts,
// is one line before any drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/special_files.h"
#include "tests/support/test_files.h"
#include "tests/support/test_folder.h"

namespace {

using test_support::FolderListing;
using test_support::TestFolder;

// The picture generator finds a folder it cannot write in before it draws.
TEST(PicgenFiles, TriesItsFolderBeforeDrawing) {
  TestFolder dir;
  const test_support::TestMount read_only = test_support::TestMount::ReadOnly(dir / "read_only");
  if (!read_only.error().empty()) GTEST_SKIP() << read_only.error();
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string error;
  };
  const Case cases[] = {
      {{dir / "read_only", ZV_DEJAVU_DIR},
       1,
       "cannot write in " + (dir / "read_only").string() + ": Read-only file system"},
      {{"", ZV_DEJAVU_DIR}, 2, "an empty path names no folder (try --help)"},
      {{dir / "out", dir / "no_fonts"},
       1,
       (dir / "no_fonts/DejaVuSans-Bold.ttf").string() + ": No such file or directory"},
  };
  for (const Case& c : cases) {
    const test_support::ProgramRun run = test_support::RunProgram(ZV_PICGEN, c.args, dir.path());
    EXPECT_EQ(run.exit_code, c.exit_code) << c.error;
    EXPECT_EQ(run.err, "zwermpicgen: " + c.error + "\n");
  }
  EXPECT_EQ(FolderListing(dir / "read_only"), "");
}

}  // namespace
