// An output that is an input, or two outputs on one file, are found however
// the paths are spelled.
#include "host/files/run_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/test_files.h"
#include "tests/support/test_folder.h"

namespace {

namespace fs = std::filesystem;
using test_support::TestFolder;

// Each case adds its files in the order input, first, second and compares the whole message. The
// message names the file added later, then the earlier one it meets, each with its label and the
// path as it was given; no clash gives an empty string.
TEST(RunFiles, FindsTheSameFileUnderAnyName) {
  TestFolder dir;
  test_support::WriteText(dir / "song.mod", "module");
  fs::create_directories(dir / "sub");
  // A hard link has a path of its own that no normalising or link resolving leads back to
  // song.mod; only the identity of the file on disk shows they are one.
  fs::create_hard_link(dir / "song.mod", dir / "hard.mod");
  fs::create_symlink(dir / "song.mod", dir / "soft.mod");
  fs::create_symlink(dir / "sub", dir / "sublink");
  struct Case {
    std::string input;   // empty for none
    std::string first;   // the first output
    std::string second;  // empty for none
    std::string clash;
  };
  const std::string song = dir / "song.mod";
  const Case cases[] = {
      {song, song, "", "out " + song + " is the same file as in " + song},
      {song, dir / "sub/../song.mod", "",
       "out " + (dir / "sub/../song.mod").string() + " is the same file as in " + song},
      {song, dir / "hard.mod", "", "out " + (dir / "hard.mod").string() + " is the same file as in " + song},
      {song, dir / "soft.mod", "", "out " + (dir / "soft.mod").string() + " is the same file as in " + song},
      // Files yet to be made: by their normalised path, folder links resolved.
      {"", dir / "new.wav", dir / "./sub/../new.wav",
       "second " + (dir / "./sub/../new.wav").string() + " is the same file as out " +
           (dir / "new.wav").string()},
      {"", dir / "sub/new.wav", dir / "sublink/new.wav",
       "second " + (dir / "sublink/new.wav").string() + " is the same file as out " +
           (dir / "sub/new.wav").string()},
      {song, dir / "other.mod", dir / "new.wav", ""},
      {song, dir / "new.wav", dir / "new.flac", ""},
  };
  for (const Case& c : cases) {
    host::RunFiles files;
    // An empty field means the file isn't added at all, which is how the output-only cases run
    // without an input.
    if (!c.input.empty()) files.AddInput("in", c.input);
    files.AddOutput("out", c.first);
    if (!c.second.empty()) files.AddOutput("second", c.second);
    EXPECT_EQ(files.Clash(), c.clash) << c.first << " " << c.second;
  }
}

TEST(RunFiles, ARelativePathMeetsItsAbsoluteSpelling) {
  TestFolder dir;
  const fs::path before = fs::current_path();
  // The working directory belongs to the whole process. It stays changed for both additions and
  // for Clash, so take.wav resolves inside the folder whichever of them looks it up, and is put
  // back before the check and before the folder object is destroyed.
  fs::current_path(dir.path());
  host::RunFiles files;
  files.AddOutput("--wav", "take.wav");
  files.AddOutput("--flac", dir / "take.wav");
  const std::string clash = files.Clash();
  fs::current_path(before);
  EXPECT_EQ(clash, "--flac " + (dir / "take.wav").string() + " is the same file as --wav take.wav");
}

}  // namespace
