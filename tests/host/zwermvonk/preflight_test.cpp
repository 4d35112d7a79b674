// The checks before the demo runs: the card's port against ULTRASND, and a
// song that could never meet the scenes' cues, which ends the program with
// exit 1 before it prints or changes the screen.
#include "host/zwermvonk/preflight.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "player/entry_points.h"
#include "player/player.h"
#include "tools/composer/composer.h"

namespace {

namespace fs = std::filesystem;

// Checks what is found before a run at two levels: Check calls CheckBeforeRun in this process with
// a chosen machine profile and DOS environment, and RunProgram starts the built program through
// the shell. Both work in the test's own folder, so a test first puts a song or data there with
// WriteSong or CopyDemoData, then runs, then compares the report or the output files. The
// ten-order song and its error text belong together and serve both levels. The folder named by
// ZV_BIN_DIR must hold the program and its data files.
constexpr const char* kBinDir = ZV_BIN_DIR;
// Ten entries fill orders 0 to 9, all with pattern 0, after which the song starts again at order
// 0. Order 11, where cue 9 waits, is therefore never played.
constexpr const char* kTenOrders = "order 0 0 0 0 0 0 0 0 0 0\npattern 0\n";
const std::string kTenOrdersError =
    "kobaltje.mod: the song never reaches order 11 row 63, where the scenes wait (cue 9 of 12): after "
    "order 9 row 63 it plays order 0 row 0 again";

// A missing file reads as "", the same as an empty one, so a comparison with "" holds for both.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class PreflightTest : public testing::Test {
 protected:
  // The process id and test name keep tests that run side by side out of each other's files.
  // GoogleTest builds the fixture while its test is current, so the test info is available here.
  // Clearing the folder first removes leftovers from an earlier process with the same id.
  PreflightTest()
      : dir_(fs::temp_directory_path() / ("zv_preflight_" + std::to_string(::getpid()) + "_" +
                                          testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~PreflightTest() override { fs::remove_all(dir_); }

  // Returns void because ASSERT_TRUE requires it. A score that does not compile fails with the
  // composer's message, and no module is written.
  void WriteSong(const std::string& score) {
    const composer::CompileResult song = composer::CompileScore(score, "test.score");
    ASSERT_TRUE(song.ok()) << song.error;
    std::ofstream(dir_ / "kobaltje.mod", std::ios::binary)
        .write(reinterpret_cast<const char*>(song.module.data()),
               static_cast<std::streamsize>(song.module.size()));
  }
  // Throws if the source is missing or the target already exists, so a test cannot go on with the
  // wrong data.
  void CopyDemoData(const char* name) { fs::copy_file(fs::path(kBinDir) / name, dir_ / name); }

  host::PreflightReport Check(const std::vector<std::string>& environment,
                              const platform::MachineProfile& profile = {}) {
    // The callback sets up the machine it is given: the test's folder becomes the DOS current
    // directory, where the song was written.
    return host::CheckBeforeRun(profile, [&](platform::Machine& machine) {
      machine.Dos().SetEnvironment(environment);
      machine.Dos().SetCurrentDirectory(dir_.string());
    });
  }

  // The built program in this test's folder, its output kept in files there.
  int RunProgram(const std::string& environment, const std::string& args) {
    // Changing folder first makes the relative names (stdout, stderr, events) land in the test's
    // folder. The paths are quoted against spaces; args is not, so that the shell splits it into
    // separate arguments.
    const std::string command = "cd '" + dir_.string() + "' && env " + environment + " '" + kBinDir +
                                "/zwermvonk' --headless --fast " + args + " > stdout 2> stderr";
    const int status = std::system(command.c_str());
    // system() returns a wait status, not an exit code. -1 stands for no normal exit and cannot be
    // mistaken for a code from 0 to 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir_;
};

// One set-up: the port the card is really at, the environment that tells the player where to look,
// and the notice expected when the two differ.
struct PortCase {
  const char* name;
  std::vector<std::string> environment;
  uint16_t card_port;
  std::string notice;  // empty: nothing to say
};

TEST_F(PreflightTest, SaysOnceWhenThePlayerLooksForTheCardElsewhere) {
  // The port in ULTRASND is read as hexadecimal, so 240 means 0x240. Without a usable one the
  // player looks at 0x220, which is why the first case is silent and the last, with the card at
  // 0x240, is not.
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
      // Comparing the whole list also fails if the notice is given twice.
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
    if (c.seconds) EXPECT_NEAR(*report.music_seconds_to_end, *c.seconds, 0.05);
  }
}

TEST_F(PreflightTest, TheDemosOwnSongPassesAndLeavesThePlayerAsAtStart) {
  CopyDemoData("kobaltje.mod");
  const host::PreflightReport report = Check({"ULTRASND=240"});
  EXPECT_EQ(report.error, "");
  EXPECT_EQ(report.notices.size(), 1u);
  // The check works on the player's globals in this process. ULTRASND=240 above would leave the
  // port at 0x240 if the check did not put it back, and a later run would start from that.
  EXPECT_FALSE(ModuleLoaded);
  EXPECT_FALSE(GusPresent);
  EXPECT_EQ(GetGusPort(), 0x220);
}

TEST_F(PreflightTest, TheProgramEndsWithCode1BeforeItPrintsAnything) {
  WriteSong(kTenOrders);
  CopyDemoData("kobaltje.gfx");
  // ULTRASND=220 agrees with the card's port, so no notice joins the error on stderr.
  EXPECT_EQ(RunProgram("ULTRASND=220", "--events events"), 1);
  EXPECT_EQ(ReadFile(dir_ / "stdout"), "");
  EXPECT_EQ(ReadFile(dir_ / "stderr"), "zwermvonk: " + kTenOrdersError + "\n");
  // No mode change, no scene: the machine never ran.
  EXPECT_EQ(ReadFile(dir_ / "events"), "");
}

TEST_F(PreflightTest, TheProgramSaysWhereTheCardIsAndPlaysOn) {
  CopyDemoData("kobaltje.mod");
  CopyDemoData("kobaltje.gfx");
  RunProgram("ULTRASND=240,1,1,11,7", "--max-seconds 2");
  const std::string err = ReadFile(dir_ / "stderr");
  const std::string notice =
      "zwermvonk: ULTRASND asks for the sound card at port 0x240, but the card is at 0x220: the demo runs "
      "without "
      "sound\n";
  EXPECT_EQ(err.substr(0, notice.size()), notice);
  // The search starts just past the first notice, so later messages are allowed but a second
  // mention of ULTRASND is not.
  EXPECT_EQ(err.find("ULTRASND", notice.size()), std::string::npos) << "said once";
  // rfind with position 0 can match only at the start, so this asks whether the output begins with
  // the title.
  EXPECT_EQ(ReadFile(dir_ / "stdout").rfind("Zwermvonk by Quillworks\n", 0), 0u);
}

}  // namespace
