// The zwermcompose program: writes the module, or reports the fault and exits 2.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/tools/composer/sound_file_fixture.h"
#include "tools/composer/composer.h"

namespace {

namespace fs = std::filesystem;

// Runs the real program through the shell, once per Run call, with the score, the module and the
// captured stderr under fixed names in a folder that belongs to one test of one process.
class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zwermcompose_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  int Run(const std::string& score_text, std::string* stderr_text) {
    // The stream is a temporary, closed at the end of this statement, so the score is fully on
    // disk before the program starts.
    std::ofstream(dir_ / "song.score") << score_text;
    const std::string command = std::string(ZWERMCOMPOSE_PATH) + " " + (dir_ / "song.score").string() + " " +
                                (dir_ / "song.mod").string() + " 2> " + (dir_ / "stderr.txt").string();
    const int status = std::system(command.c_str());
    std::ifstream err(dir_ / "stderr.txt");
    stderr_text->assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    // std::system returns a wait status, not the exit code, so the code has to be unpacked. -1
    // stands for an ending other than a normal exit and can't match a code a test expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir_;
};

TEST_F(Cli, WritesTheSameBytesAsTheLibrary) {
  const std::string text = "order 0\ninstrument 1 \"n\" wave=noise length=100\npattern 0\n00 C-2 01 ...\n";
  std::string err;
  ASSERT_EQ(Run(text, &err), 0) << err;
  std::ifstream in(dir_ / "song.mod", std::ios::binary);
  const std::vector<uint8_t> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The library gets another score name than the program did, so the name must leave no trace in
  // the module.
  EXPECT_EQ(written, composer::CompileScore(text, "x").module);
}

TEST_F(Cli, ReadsSoundFilesFromTheScoresFolderWhereverItRuns) {
  // The test runs from elsewhere: the name in the score is relative to the score.
  composer_test::WriteSound(dir_ / "tone.wav", SF_FORMAT_PCM_16, 44100, 2,
                            composer_test::Sine(4410, 2, 440, 44100, 0.5));
  // If the test ran inside dir_, a lookup from the current folder would find tone.wav too and
  // prove nothing.
  ASSERT_NE(std::filesystem::current_path(), dir_);
  std::string err;
  ASSERT_EQ(Run("order 0\ninstrument 1 \"tone\" sample \"tone.wav\"\npattern 0\n00 C-3 01 ...\n", &err), 0)
      << err;
  std::ifstream in(dir_ / "song.mod", std::ios::binary);
  const std::vector<uint8_t> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The header takes 1084 bytes and one pattern 64 rows * 4 channels * 4 bytes = 1024. The sound
  // has 4410 frames at 44100 Hz, so 1657.4 sample bytes become 1658.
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
