// The checks before the demo runs: the card's port against ULTRASND, and a
// song that could never meet the scenes' cues, which ends the program with
// exit 1 before it prints or changes the screen.
#include "host/run/preflight.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "player/entry_points.h"
#include "player/player.h"
#include "tests/support/program_run.h"
#include "tests/support/test_files.h"
#include "tests/support/test_folder.h"
#include "tools/composer/composer.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kBinDir = ZV_BIN_DIR;
constexpr const char* kTenOrders = "order 0 0 0 0 0 0 0 0 0 0\npattern 0\n";
const std::string kTenOrdersError =
    "kobaltje.mod: the song never reaches order 11 row 63, where the scenes wait (cue 9 of 12): after "
    "order 9 row 63 it plays order 0 row 0 again";

using test_support::ReadText;

class PreflightTest : public testing::Test {
 protected:
  void WriteSong(const std::string& score) {
    const composer::CompileResult song = composer::CompileScore(score, "test.score");
    ASSERT_TRUE(song.ok()) << song.error;
    test_support::WriteBytes(dir_ / "kobaltje.mod", song.module);
  }
  void CopyDemoData(const char* name) { fs::copy_file(fs::path(kBinDir) / name, dir_ / name); }

  host::PreflightReport Check(const std::vector<std::string>& environment,
                              const platform::MachineProfile& profile = {}) {
    return host::CheckBeforeRun(profile, [&](platform::Machine& machine) {
      machine.Dos().SetEnvironment(environment);
      machine.Dos().SetCurrentDirectory(dir_.string());
    });
  }

  // The built program in this test's folder.
  test_support::ProgramRun RunProgram(const std::string& ultrasnd, std::vector<std::string> args) {
    args.insert(args.begin(), {"--headless", "--fast"});
    return test_support::RunProgram(fs::path(kBinDir) / "zwermvonk", args, dir_, {{"ULTRASND", ultrasnd}});
  }

  const test_support::TestFolder folder_;
  const fs::path& dir_ = folder_.path();
};

struct PortCase {
  const char* name;
  std::vector<std::string> environment;
  uint16_t card_port;
  std::string notice;  // empty: nothing to say
};

TEST_F(PreflightTest, SaysOnceWhenThePlayerLooksForTheCardElsewhere) {
  const PortCase cases[] = {
      {"no ULTRASND", {"PATH=/bin"}, 0x220, ""},
      {"the card's port", {"ULTRASND=220,1,1,11,7"}, 0x220, ""},
      {"another port",
       {"PATH=/bin", "ULTRASND=240,1,1,11,7"},
       0x220,
       "ULTRASND asks for the sound card at port 0x240, but the card is at 0x220: the demo runs without "
       "sound"},
      // Too short to name a port: the player keeps 0x220, where the card is.
      {"no port named", {"ULTRASND=24"}, 0x220, ""},
      {"a card elsewhere and no ULTRASND",
       {},
       0x240,
       "the player looks for the sound card at port 0x220 (ULTRASND names none), but the card is at 0x240: "
       "the "
       "demo runs without sound"},
  };
  for (const PortCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::MachineProfile profile;
    profile.card_base_port = c.card_port;
    const host::PreflightReport report = Check(c.environment, profile);
    if (c.notice.empty()) {
      EXPECT_TRUE(report.notices.empty()) << report.notices.front();
    } else {
      EXPECT_EQ(report.notices, std::vector<std::string>{c.notice});
    }
    EXPECT_EQ(report.error, "");  // no module here: the program reports that itself
  }
}

TEST_F(PreflightTest, NamesTheFirstCueASongNeverMeets) {
  WriteSong(kTenOrders);
  EXPECT_EQ(Check({}).error, kTenOrdersError);
}

// How long the music plays until the scenes end at the last cue (order 18,
// row 63): rows of 0.12 s (speed 6 at 50 ticks a second), the first row
// read at the first tick, 20 ms in. The progress line's total is made of it.
TEST_F(PreflightTest, GivesTheMusicsTimeToTheLastCue) {
  const std::string nineteen = "order 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\npattern 0\n";
  const struct {
    const char* name;
    std::string score;
    std::optional<double> seconds;
  } cases[] = {
      {"19 whole orders: row 63 of the 19th is the 1216th row", nineteen, 0.02 + 1215 * 0.12},
      // The break row reads as row 63, so order 18 ends the scenes on its 17th row.
      {"every order breaks at row 16", nineteen + "16 --- .. D00\n", 0.02 + (18 * 17 + 16) * 0.12},
      {"a song that never meets them", kTenOrders, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSong(c.score);
    const host::PreflightReport report = Check({});
    ASSERT_EQ(report.music_seconds_to_end.has_value(), c.seconds.has_value());
    // The timer's clock runs 0.015 % fast of the round figures: well within half a row.
    if (c.seconds) {
      EXPECT_NEAR(*report.music_seconds_to_end, *c.seconds, 0.05);
    }
  }
}

TEST_F(PreflightTest, TheDemosOwnSongPassesAndLeavesThePlayerAsAtStart) {
  CopyDemoData("kobaltje.mod");
  const host::PreflightReport report = Check({"ULTRASND=240"});
  EXPECT_EQ(report.error, "");
  EXPECT_EQ(report.notices.size(), 1u);
  EXPECT_FALSE(ModuleLoaded);
  EXPECT_FALSE(GusPresent);
  EXPECT_EQ(GetGusPort(), 0x220);
}

TEST_F(PreflightTest, TheProgramEndsWithCode1BeforeItPrintsAnything) {
  WriteSong(kTenOrders);
  CopyDemoData("kobaltje.gfx");
  const test_support::ProgramRun run = RunProgram("220", {"--events", "events"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "zwermvonk: " + kTenOrdersError + "\n");
  // No mode change, no scene: the machine never ran.
  EXPECT_EQ(ReadText(dir_ / "events"), "");
}

TEST_F(PreflightTest, TheProgramSaysWhereTheCardIsAndPlaysOn) {
  CopyDemoData("kobaltje.mod");
  CopyDemoData("kobaltje.gfx");
  const test_support::ProgramRun run = RunProgram("240,1,1,11,7", {"--max-seconds", "2"});
  const std::string& err = run.err;
  const std::string notice =
      "zwermvonk: ULTRASND asks for the sound card at port 0x240, but the card is at 0x220: the demo runs "
      "without "
      "sound\n";
  EXPECT_EQ(err.substr(0, notice.size()), notice);
  EXPECT_EQ(err.find("ULTRASND", notice.size()), std::string::npos) << "said once";
  EXPECT_EQ(run.out.rfind("Zwermvonk by Quillworks\n", 0), 0u);
}

}  // namespace
