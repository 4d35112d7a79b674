// The built program's live playback, on SDL's dummy sound driver (which takes
// the queue in real time): it plays for the song's length, stops cleanly on an
// interrupt, says when there is no device, and shows its status line only on a
// terminal.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "tests/host/zwermplay/run_program.h"
#include "tests/host/zwermplay/run_zwermplay.h"

namespace zwermplay_test {
namespace {

const Environment kDummySound = {{"SDL_AUDIODRIVER", "dummy"}};

// One loud note on the first of four channels, 16 rows at speed 6: 1.92 s.
constexpr char kShortSong[] = R"(
order 0
instrument 1 "sine" wave=sine cycle=32 length=64 loop=0,64 volume=64
pattern 0
00 A-2 01 ...
15 --- .. D00
)";
constexpr double kShortSongSeconds = 16 * 6 / 50.0;

TEST(Live, PlaysInRealTimeUntilTheSongEndsAndExitsZero) {
  struct Case {
    std::vector<std::string> options;
    double music_seconds;
  };
  const Case cases[] = {
      {{}, kShortSongSeconds},
      {{"--loops", "2"}, 2 * kShortSongSeconds},
      {{"--seconds", "1"}, 1.0},
  };
  const auto dir = TestDirectory();
  const std::string module = WriteModule(dir, "short.mod", kShortSong);
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    args.push_back(module);
    const ProgramRun run = RunProgram(dir, args, kDummySound);
    EXPECT_EQ(run.exit_code, 0) << c.music_seconds << ": " << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "") << "no status line on a file";
    // Paced by the device: not faster than the music, and ended where the song does.
    EXPECT_GE(run.seconds, 0.8 * c.music_seconds);
    EXPECT_LT(run.seconds, c.music_seconds + 5);
  }
}

TEST(Live, AnInterruptStopsTheMusicAndExitsZero) {
  const auto dir = TestDirectory();
  const std::string module = WriteModule(dir, "short.mod", kShortSong);
  const ProgramRun run = RunProgram(dir, {"--loops", "10", module}, kDummySound,
                                    Interrupt::After(std::chrono::milliseconds(1000)));
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err.rfind("zwermplay: stopped by SIGINT after ", 0), 0u) << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  // Paced by the queue, the machine was never far ahead, so nothing long was left to play out.
  EXPECT_LT(run.seconds, 5 * kShortSongSeconds) << "stopped long before the ten loops";
}

TEST(Live, WithoutASoundDeviceItSaysSoOnOneLineAndExitsTwo) {
  const auto dir = TestDirectory();
  const ProgramRun run =
      RunProgram(dir, {WriteModule(dir, "short.mod", kShortSong)}, {{"SDL_AUDIODRIVER", "no-such-driver"}});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.err.rfind("zwermplay: no audio device (", 0), 0u) << run.err;
  EXPECT_TRUE(run.err.ends_with(")\n")) << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  EXPECT_EQ(run.out, "");
}

// ALSA's own error lines (eight of them for a device it cannot find) stay off
// the user's terminal; the program's one line remains.
TEST(Live, AlsaWithoutItsDeviceGivesOnlyTheProgramsLine) {
  const auto dir = TestDirectory();
  const ProgramRun run = RunProgram(dir, {WriteModule(dir, "short.mod", kShortSong)},
                                    {{"SDL_AUDIODRIVER", "alsa"}, {"AUDIODEV", "zv_no_such_device"}});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.err.rfind("zwermplay: no audio device (", 0), 0u) << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
}

TEST(Live, OnATerminalOneStatusLineIsRewrittenInPlaceAndEndedByANewline) {
  const auto dir = TestDirectory();
  const std::string module = WriteModule(dir, "short.mod", kShortSong);
  int terminal = -1;
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) ExecProgram({"--seconds", "1", module}, kDummySound);
  std::string screen;
  char buffer[4096];
  // Read until the program closes its side (EIO on Linux once it has exited).
  for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;)
    screen.append(buffer, static_cast<size_t>(n));
  close(terminal);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(ExitCode(status), 0) << screen;

  // The terminal turns the final newline into CR LF.
  const std::string end = "\x1b[K\r\n";
  ASSERT_TRUE(screen.ends_with(end)) << screen;
  EXPECT_GT(std::count(screen.begin(), screen.end(), '\r'), 5) << "updated in place as it played";
  EXPECT_EQ(std::count(screen.begin(), screen.end(), '\n'), 1) << screen;
  // The last update: the note on channel 1 at full volume, the other three silent.
  const std::string updates = screen.substr(0, screen.size() - end.size());
  const std::string line = updates.substr(updates.rfind('\r') + 1);
  EXPECT_NE(line.find("order   0  row "), std::string::npos) << line;
  EXPECT_TRUE(line.ends_with(" ###### ...... ...... ......")) << line;
}

}  // namespace
}  // namespace zwermplay_test
