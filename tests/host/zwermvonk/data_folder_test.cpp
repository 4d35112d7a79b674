// Where zwermvonk finds its data: the first folder holding both files, the
// current one first; the built program finds the files beside itself when
// started elsewhere, and still writes its outputs where it was started.
#include "host/zwermvonk/data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/special_files.h"
#include "tests/support/test_folder.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using test_support::TestFolder;

// Makes a one-byte file, with its parent folders first because ofstream creates none. The
// temporary stream closes at the end of the statement, so the file is complete when Touch returns.
// The byte is no real music or picture: the choice of folder has to work without reading the
// contents.
void Touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "x";
}

TEST(DataFolder, FirstCandidateHoldingBothFiles) {
  TestFolder root;
  Touch(root / "both/kobaltje.mod");
  Touch(root / "both/kobaltje.gfx");
  Touch(root / "also/kobaltje.mod");
  Touch(root / "also/kobaltje.gfx");
  Touch(root / "music_only/kobaltje.mod");
  // A folder under the music's name: the name exists, but it must not count as the file, so this
  // candidate loses even though its kobaltje.gfx is there.
  fs::create_directories(root / "pictures_named_as_folders/kobaltje.mod");
  Touch(root / "pictures_named_as_folders/kobaltje.gfx");
  fs::create_directories(root / "empty");

  struct Case {
    std::vector<std::string> candidates;
    std::string chosen;
  };
  // The first row has two complete folders and shows that order decides; the next three put
  // unusable ones in front, which must be passed over.
  const Case cases[] = {
      {{"both", "also"}, "both"},
      {{"music_only", "empty", "also"}, "also"},
      {{"pictures_named_as_folders", "both"}, "both"},
      {{"missing", "both"}, "both"},
      {{"empty", "music_only"}, "empty"},  // none holds both: the first, where the demo says what is missing
  };
  for (const Case& c : cases) {
    std::vector<fs::path> candidates;
    for (const std::string& name : c.candidates) candidates.push_back(root / name);
    EXPECT_EQ(ChooseDataFolder(candidates), root / c.chosen) << c.candidates.front();
  }
}

TEST(DataFolder, CandidatesAreHereThenBesideTheProgramThenTheInstalledFolder) {
  const std::vector<fs::path> candidates = DataFolderCandidates();
  ASSERT_EQ(candidates.size(), 3u);
  // The empty path joined with a file name gives a plain relative name, which the system resolves
  // in the current folder.
  EXPECT_EQ(candidates[0], fs::path());
  // The link leads to the running executable, here the test itself, so the expected folders follow
  // wherever the build puts it. For a program in /opt/bin the third candidate is
  // /opt/share/zwermvonk; lexically_normal removes the ".." by text alone, so that folder need not
  // exist.
  const fs::path program_folder = fs::read_symlink("/proc/self/exe").parent_path();
  EXPECT_EQ(candidates[1], program_folder);
  EXPECT_EQ(candidates[2], (program_folder / "../share/zwermvonk").lexically_normal());
}

TEST(DataFolder, DataOptionMustNameAFolder) {
  TestFolder root;
  Touch(root / "file");
  // An empty string means the folder can be used; otherwise the text is the message the program
  // prints after its name, as the run with --data missing further down shows.
  EXPECT_EQ(DataFolderProblem(root.path()), "");
  EXPECT_EQ(DataFolderProblem(root / "file"), "--data " + (root / "file").string() + ": not a folder");
  EXPECT_EQ(DataFolderProblem(root / "none"), "--data " + (root / "none").string() + ": no such folder");
}

// SDL's dummy drivers open no window and play no sound, so the runs need neither a display nor a
// sound card.
const test_support::Environment kNoDevices = {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
// Both data files have to load for this text to appear whole: a failure on the pictures leaves the
// output ending at "Loading graphics.".
constexpr const char* kLoadedLog = "Resetting Gus...Ok\nLoading music...Done\nLoading graphics.Ready\n";

TEST(DataFolder, ProgramStartedElsewhereReadsTheFilesBesideItAndWritesWhereItStarted) {
  TestFolder folder;
  const test_support::ProgramRun run = test_support::RunProgram(
      fs::path(ZV_BIN_DIR) / "zwermvonk", {"--headless", "--fast", "--max-seconds", "1", "--wav", "out.wav"},
      folder.path(), kNoDevices);
  // 124 is the exit code of a run ended by --max-seconds, so here it means the demo started and
  // ran until its limit.
  EXPECT_EQ(run.exit_code, 124) << run.err;
  EXPECT_NE(run.out.find(kLoadedLog), std::string::npos) << run.out;
  // The WAV header takes 44 bytes; a larger file holds sound as well.
  EXPECT_GT(fs::file_size(folder / "out.wav"), 44u);
  EXPECT_FALSE(fs::exists(fs::path(ZV_BIN_DIR) / "out.wav"));
}

TEST(DataFolder, DataOptionNamesTheFolderToReadFrom) {
  TestFolder folder;
  fs::create_directories(folder / "empty");
  const fs::path program = fs::path(ZV_BIN_DIR) / "zwermvonk";
  const auto from_bin =
      test_support::RunProgram(program, {"--headless", "--fast", "--max-seconds", "1", "--data", ZV_BIN_DIR},
                               folder.path(), kNoDevices);
  EXPECT_EQ(from_bin.exit_code, 124) << from_bin.err;
  EXPECT_NE(from_bin.out.find(kLoadedLog), std::string::npos) << from_bin.out;

  // No time limit is needed here, since the bad folder is refused before the demo starts, which
  // the empty standard output confirms.
  const auto from_nowhere =
      test_support::RunProgram(program, {"--headless", "--data", "missing"}, folder.path(), kNoDevices);
  EXPECT_EQ(from_nowhere.exit_code, 2);
  EXPECT_EQ(from_nowhere.err, "zwermvonk: --data missing: no such folder\n");
  EXPECT_EQ(from_nowhere.out, "");
}

// Music that cannot be read is said before the demo starts, with where it
// was looked for; the pictures' failure is the demo's own, and where they
// were looked for follows it.
TEST(DataFolder, ADataFileThatCannotBeReadIsSaidWithWhereItWasLookedFor) {
  TestFolder folder;
  const fs::path data = ZV_BIN_DIR;
  fs::create_directories(folder / "empty");
  fs::create_directories(folder / "mod_folder/kobaltje.mod");
  fs::create_directories(folder / "mod_fifo");
  fs::create_directories(folder / "gfx_fifo");
  // The real music lets this run get past the music check, so that the failure comes from the
  // pictures.
  fs::copy_file(data / "kobaltje.mod", folder / "gfx_fifo/kobaltje.mod");
  // Opening a FIFO to read normally waits for a writer, and none comes here. The program has to
  // report the file's type instead of waiting, or the run would hang.
  for (const char* fifo : {"mod_fifo/kobaltje.mod", "gfx_fifo/kobaltje.gfx"}) {
    if (std::string why = test_support::MakeFifo(folder / fifo); !why.empty()) GTEST_SKIP() << why;
  }
  struct Case {
    std::string folder;
    int exit_code;
    std::string out;
    std::string err;
  };
  // The folders are given relative to where the program starts, so the messages repeat these short
  // names. In the last case the demo has already printed "Loading graphics." without a line end,
  // which is why its error text begins with a newline.
  const Case cases[] = {
      {"empty", 1, "",
       "zwermvonk: empty/kobaltje.mod: No such file or directory (--data empty names the folder it is read "
       "from)\n"},
      {"mod_folder", 1, "",
       "zwermvonk: mod_folder/kobaltje.mod: a directory, not a file (--data mod_folder names the folder it "
       "is "
       "read from)\n"},
      {"mod_fifo", 1, "",
       "zwermvonk: mod_fifo/kobaltje.mod: a FIFO, not a file (--data mod_fifo names the folder it is read "
       "from)\n"},
      {"gfx_fifo", 5, "Loading graphics.",
       "\nError 5: kobaltje.gfx: access denied\nzwermvonk: gfx_fifo/kobaltje.gfx: a FIFO, not a file (--data "
       "gfx_fifo names the folder it is read from)\n"},
  };
  for (const Case& c : cases) {
    const test_support::ProgramRun run =
        test_support::RunProgram(fs::path(ZV_BIN_DIR) / "zwermvonk",
                                 {"--headless", "--fast", "--data", c.folder}, folder.path(), kNoDevices);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.folder;
    EXPECT_TRUE(run.out.ends_with(c.out)) << c.folder << ": " << run.out;
    // Every string ends with an empty one, so the check above proves nothing for these cases and
    // the output is compared whole.
    if (c.out.empty()) {
      EXPECT_EQ(run.out, "") << c.folder;
    }
    EXPECT_EQ(run.err, c.err) << c.folder;
  }

  // Without --data, every folder searched is named: a program with no data
  // beside it, started in a folder without them.
  fs::create_directories(folder / "bin");
  // The copy finds its own folder from where it lies, so bin and its neighbour share/zwermvonk
  // become the program's and the installed candidates. Run from the build folder, the program
  // would find the data beside it.
  fs::copy_file(fs::path(ZV_BIN_DIR) / "zwermvonk", folder / "bin/zwermvonk");
  const test_support::ProgramRun run = test_support::RunProgram(
      folder / "bin/zwermvonk", {"--headless", "--fast"}, folder / "empty", kNoDevices);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  // The current folder is an empty path among the candidates, but the message has to spell it out
  // in full. It stands there twice: as the place where reading failed, being the fallback when no
  // folder holds both files, and as the first folder searched.
  const std::string here = (folder / "empty").string();
  EXPECT_EQ(run.err,
            "zwermvonk: kobaltje.mod in " + here +
                ": No such file or directory; no folder searched holds both data files: the current one (" +
                here + "), the program's (" + (folder / "bin").string() +
                ") and the installed data folder (" + (folder / "share/zwermvonk").string() +
                "). Run the demo where kobaltje.mod and kobaltje.gfx are, or name their folder with --data "
                "DIR\n");
}

}  // namespace
}  // namespace host
