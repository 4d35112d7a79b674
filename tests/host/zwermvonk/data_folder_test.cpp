// Where zwermvonk finds its data: the first folder holding both files, the
// current one first; the built program finds the files beside itself when
// started elsewhere, and still writes its outputs where it was started.
#include "host/zwermvonk/data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/host/program_run.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using test_support::TestFolder;

// The parent folders are made first because an ofstream creates none, and its failure to open
// would go unnoticed here.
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
  // A folder under a data file's name. The case that starts with it expects the next candidate, so
  // a name that merely exists must not count as a file.
  fs::create_directories(root / "pictures_named_as_folders/kobaltje.mod");
  Touch(root / "pictures_named_as_folders/kobaltje.gfx");
  fs::create_directories(root / "empty");

  struct Case {
    std::vector<std::string> candidates;
    std::string chosen;
  };
  const Case cases[] = {
      {{"both", "also"}, "both"},
      {{"music_only", "empty", "also"}, "also"},
      {{"pictures_named_as_folders", "both"}, "both"},
      {{"missing", "both"}, "both"},
      {{"empty", "music_only"}, "empty"},  // none holds both: the first, where the demo says what is missing
  };
  // For music_only, empty, also: the first lacks kobaltje.gfx, the second lacks both files, so the
  // third is chosen.
  for (const Case& c : cases) {
    std::vector<fs::path> candidates;
    for (const std::string& name : c.candidates) candidates.push_back(root / name);
    EXPECT_EQ(ChooseDataFolder(candidates), root / c.chosen) << c.candidates.front();
  }
}

TEST(DataFolder, CandidatesAreHereThenBesideTheProgramThenTheInstalledFolder) {
  const std::vector<fs::path> candidates = DataFolderCandidates();
  // An assertion, not an expectation, as the indexing below would run past the end of a shorter
  // list.
  ASSERT_EQ(candidates.size(), 3u);
  EXPECT_EQ(candidates[0], fs::path());
  // On Linux this link leads to the running executable, here the test itself, so the expected
  // folder is the test's own and not where it was started.
  const fs::path program_folder = fs::read_symlink("/proc/self/exe").parent_path();
  EXPECT_EQ(candidates[1], program_folder);
  // Paths compare by their text, so the ".." must be folded away first: /a/bin gives
  // /a/share/zwermvonk. This works on the text alone, so the folder need not exist.
  EXPECT_EQ(candidates[2], (program_folder / "../share/zwermvonk").lexically_normal());
}

TEST(DataFolder, DataOptionMustNameAFolder) {
  TestFolder root;
  Touch(root / "file");
  // An empty string means that the folder can be used.
  EXPECT_EQ(DataFolderProblem(root.path()), "");
  EXPECT_EQ(DataFolderProblem(root / "file"), "--data " + (root / "file").string() + ": not a folder");
  EXPECT_EQ(DataFolderProblem(root / "none"), "--data " + (root / "none").string() + ": no such folder");
}

const test_support::Environment kNoDevices = {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
constexpr const char* kLoadedLog = "Resetting Gus...Ok\nLoading music...Done\nLoading graphics.Ready\n";

TEST(DataFolder, ProgramStartedElsewhereReadsTheFilesBesideItAndWritesWhereItStarted) {
  TestFolder folder;
  // The run starts in a new, empty folder, so the current folder has no data files to offer and
  // the program must turn to its own.
  const test_support::ProgramRun run = test_support::RunProgram(
      fs::path(ZV_BIN_DIR) / "zwermvonk", {"--headless", "--fast", "--max-seconds", "1", "--wav", "out.wav"},
      folder.path(), kNoDevices);
  EXPECT_EQ(run.exit_code, 124) << run.err;
  EXPECT_NE(run.out.find(kLoadedLog), std::string::npos) << run.out;
  // A WAV header takes 44 bytes, so a larger file also holds samples.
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

  // An empty folder: the demo's own report of the missing music, as from a folder without the files.
  const auto from_empty = test_support::RunProgram(
      program, {"--headless", "--fast", "--max-seconds", "1", "--data=empty"}, folder.path(), kNoDevices);
  // Complete data files lie beside the program, yet the run fails: a folder given with --data
  // replaces the usual candidates and is not just tried before them.
  EXPECT_EQ(from_empty.exit_code, 1);
  EXPECT_EQ(from_empty.err, "kobaltje.mod: the music could not be loaded (load result 1)\n");

  const auto from_nowhere =
      test_support::RunProgram(program, {"--headless", "--data", "missing"}, folder.path(), kNoDevices);
  // A folder that does not exist is refused with 2 before the demo prints anything, while an
  // existing one without the files gets as far as loading and ends with 1.
  EXPECT_EQ(from_nowhere.exit_code, 2);
  EXPECT_EQ(from_nowhere.err, "zwermvonk: --data missing: no such folder\n");
  EXPECT_EQ(from_nowhere.out, "");
}

}  // namespace
}  // namespace host
