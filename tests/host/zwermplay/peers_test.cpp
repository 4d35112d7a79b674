// Our song plays at its own length in the common players, xmp and openmpt123,
// as zwermplay reports it: a player that took the song for another tracker's
// (reading a tempo as a speed, say) would play it minutes long.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include "tests/host/zwermplay/run_program.h"
#include "tests/support/media_tools.h"
#include "tests/support/program_run.h"
#include "tests/support/test_folder.h"

namespace zwermplay_test {
namespace {

using test_support::FindOnPath;
using test_support::TestFolder;

const std::filesystem::path kSong = std::filesystem::path(ZV_BIN_DIR) / "kobaltje.mod";

// Less than half a row (0.12 s): the players may round the tick clock
// differently, but never disagree by a row.
constexpr double kToleranceSeconds = 0.05;

// "M:SS.mmm" as the first group of pattern in text, in seconds; -1 when absent.
double MinutesAndSeconds(const std::string& text, const std::string& pattern) {
  std::smatch match;
  if (!std::regex_search(text, match, std::regex(pattern))) return -1;
  return std::stod(match[1]) * 60 + std::stod(match[2]);
}

std::filesystem::path Peer(const std::string& name) {
  std::filesystem::path program = FindOnPath(name);
  EXPECT_FALSE(program.empty()) << name << " is not installed (scripts/install-deps.sh installs it)";
  return program;
}

double ZwermplaySeconds() {
  const ProgramRun run = RunZwermplay(kSong.parent_path(), {"--info", kSong.string()}, {});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  return MinutesAndSeconds(run.out, R"(duration +(\d+):(\d+\.\d+))");
}

TEST(Peers, OpenMptGivesOurSongsLength) {
  const double ours = ZwermplaySeconds();
  ASSERT_GT(ours, 0);
  const std::filesystem::path openmpt = Peer("openmpt123");
  ASSERT_FALSE(openmpt.empty());
  const ProgramRun run = test_support::RunProgram(openmpt, {"--info", kSong.string()}, kSong.parent_path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const double theirs = MinutesAndSeconds(run.out, R"(Duration\.*: *(\d+):(\d+\.\d+))");
  ASSERT_GT(theirs, 0) << run.out;
  EXPECT_NEAR(theirs, ours, kToleranceSeconds);
}

// xmp's own estimate is in whole seconds, so it renders the song and the
// WAV's length is what it played.
TEST(Peers, XmpPlaysOurSongForItsLength) {
  const double ours = ZwermplaySeconds();
  ASSERT_GT(ours, 0);
  const std::filesystem::path xmp = Peer("xmp");
  ASSERT_FALSE(xmp.empty());
  TestFolder folder;
  const std::filesystem::path wav = folder / "xmp.wav";
  // Ten minutes at most, so that a song read wrongly ends soon and still fails.
  const ProgramRun run = test_support::RunProgram(
      xmp, {"--norc", "--quiet", "--time", "600", "--output-file", wav.string(), kSong.string()},
      folder.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  SF_INFO info{};
  SNDFILE* file = sf_open(wav.c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  sf_close(file);
  ASSERT_GT(info.samplerate, 0);
  EXPECT_NEAR(static_cast<double>(info.frames) / info.samplerate, ours, kToleranceSeconds);
}

}  // namespace
}  // namespace zwermplay_test
