// The zwermcompose program: writes the module, or reports the fault and exits 2.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/test_files.h"
#include "tests/support/test_folder.h"
#include "tests/tools/composer/sound_file_fixture.h"
#include "tools/composer/composer.h"

namespace {

namespace fs = std::filesystem;

class Cli : public composer_test::FolderTest {
 protected:
  int Run(const std::string& score_text, std::string* stderr_text) {
    test_support::WriteText(dir_ / "song.score", score_text);
    // From another folder than the score's.
    const test_support::ProgramRun run = test_support::RunProgram(
        ZWERMCOMPOSE_PATH, {(dir_ / "song.score").string(), (dir_ / "song.mod").string()}, elsewhere_);
    *stderr_text = run.err;
    return run.exit_code;
  }

  const test_support::TestFolder elsewhere_;
};

TEST_F(Cli, WritesTheSameBytesAsTheLibrary) {
  const std::string text = "order 0\ninstrument 1 \"n\" wave=noise length=100\npattern 0\n00 C-2 01 ...\n";
  std::string err;
  ASSERT_EQ(Run(text, &err), 0) << err;
  const std::vector<uint8_t> written = test_support::ReadBytes(dir_ / "song.mod");
  EXPECT_EQ(written, composer::CompileScore(text, "x").module);
}

TEST_F(Cli, ReadsSoundFilesFromTheScoresFolderWhereverItRuns) {
  // The test runs from elsewhere: the name in the score is relative to the score.
  composer_test::WriteSound(dir_ / "tone.wav", SF_FORMAT_PCM_16, 44100, 2,
                            composer_test::Sine(4410, 2, 440, 44100, 0.5));
  std::string err;
  ASSERT_EQ(Run("order 0\ninstrument 1 \"tone\" sample \"tone.wav\"\npattern 0\n00 C-3 01 ...\n", &err), 0)
      << err;
  const std::vector<uint8_t> written = test_support::ReadBytes(dir_ / "song.mod");
  EXPECT_EQ(written.size(), 1084u + 1024u + 1658u);  // 0.1 s at 16574 Hz, rounded up to a word
}

TEST_F(Cli, FaultExitsWithTwoAndNamesThePlace) {
  std::string err;
  EXPECT_EQ(Run("order 0\npattern 0\n00 C-2 01 XYZ\n", &err), 2);
  EXPECT_EQ(err,
            (dir_ / "song.score").string() +
                ":3:11: expected an effect as three hex digits (effect and parameter) or ..., got \"XYZ\"\n");
  // A refused score must not leave a module behind, not even a partial one.
  EXPECT_FALSE(fs::exists(dir_ / "song.mod"));
}

}  // namespace
