// The built program's live playback, on SDL's dummy sound driver (which takes
// the queue in real time): it plays for the song's length, stops cleanly on an
// interrupt, says when there is no device, and on a terminal shows a status
// line that fits it and takes the listener's keys.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/zwermplay/run_program.h"
#include "tests/host/zwermplay/run_zwermplay.h"
#include "tests/support/test_folder.h"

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
const std::string kShortSongSummary = "(no title): M.K. module, 4 channels, 1 instrument, 1 order";

TEST(Live, PlaysInRealTimeUntilTheSongEndsAndExitsZero) {
  struct Case {
    std::vector<std::string> options;
    double music_seconds;
    std::string length;  // in the summary
  };
  const Case cases[] = {
      {{}, kShortSongSeconds, "0:01.940"},
      {{"--loops", "2"}, 2 * kShortSongSeconds, "0:03.860"},
      {{"--seconds", "1"}, 1.0, "0:01.000"},
  };
  const test_support::TestFolder dir;
  const std::string module = WriteModule(dir, "short.mod", kShortSong);
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    args.push_back(module);
    const ProgramRun run = RunZwermplay(dir, args, kDummySound);
    EXPECT_EQ(run.exit_code, 0) << c.music_seconds << ": " << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, kShortSongSummary + ", " + c.length + "\n")
        << "the summary, and no status line on a file";
    // Paced by the device: not faster than the music, and ended where the song does.
    EXPECT_GE(run.seconds, 0.8 * c.music_seconds);
    EXPECT_LT(run.seconds, c.music_seconds + 5);
  }
}

TEST(Live, AnInterruptStopsTheMusicAndExitsZero) {
  const test_support::TestFolder dir;
  const std::string module = WriteModule(dir, "short.mod", kShortSong);
  const ProgramRun run = RunZwermplay(dir, {"--loops", "10", module}, kDummySound,
                                      Interrupt::After(std::chrono::milliseconds(1000)));
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err.rfind("zwermplay: stopped by SIGINT after ", 0), 0u) << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  // Paced by the queue, the machine was never far ahead, so nothing long was left to play out.
  EXPECT_LT(run.seconds, 5 * kShortSongSeconds) << "stopped long before the ten loops";
}

// Each module in turn under its header, a song with loops other players take
// with a note that it ends sooner here.
TEST(Live, SeveralModulesPlayInTurn) {
  const test_support::TestFolder dir;
  const std::string first = WriteModule(dir, "short.mod", kShortSong);
  const std::string looping = WriteModule(dir, "loop.mod", R"(
title "loop"
order 0
instrument 1 "sine" wave=sine cycle=32 length=64 loop=0,64 volume=64
pattern 0
00 A-2 01 E60
01 --- .. E61
02 --- .. D00
)");
  const ProgramRun run = RunZwermplay(dir, {first, looping}, kDummySound);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "==> " + first + " <==\n" + kShortSongSummary + ", 0:01.940\n\n==> " + looping +
                " <==\n\"loop\": M.K. module, 4 channels, 1 instrument, 1 order, 0:00.380\n"
                "  uses pattern loops (E6x) on 1 row, which this player skips: it ends sooner than in "
                "other players\n");
  EXPECT_GE(run.seconds, 0.8 * (kShortSongSeconds + 0.36)) << "both played in real time";
}

// --loop goes round the song until stopped; it is for live play only.
TEST(Live, LoopPlaysOnUntilStopped) {
  const test_support::TestFolder dir;
  const std::string module = WriteModule(dir, "short.mod", kShortSong);
  const ProgramRun run =
      RunZwermplay(dir, {"--loop", module}, kDummySound, Interrupt::After(std::chrono::milliseconds(3500)));
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, kShortSongSummary + ", until stopped\n");
  double music_seconds = 0;
  ASSERT_EQ(std::sscanf(run.err.c_str(), "zwermplay: stopped by SIGINT after %lf s of music", &music_seconds),
            1)
      << run.err;
  EXPECT_GT(music_seconds, kShortSongSeconds + 1) << "past the song's end";

  for (const auto& [args, error] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"--loop", "--loops", "2", module}, "--loop and --loops: one or the other"},
           {{"--loop", "--wav", (dir / "x.wav").string(), module},
            "--loop plays live only; a file or report takes --loops N or --seconds N"},
           {{"--loop", "--timeline", module},
            "--loop plays live only; a file or report takes --loops N or --seconds N"},
       }) {
    const RunOutput refused = RunWith(args);
    EXPECT_EQ(refused.code, 2);
    EXPECT_EQ(refused.err, "zwermplay: " + error + " (try --help)\n");
  }
  EXPECT_NE(RunWith({"--info", "--loop", module}).out.find("\nduration   until stopped (--loop)\n"),
            std::string::npos);
}

TEST(Live, WithoutASoundDeviceItSaysSoOnOneLineAndExitsTwo) {
  const test_support::TestFolder dir;
  const ProgramRun run =
      RunZwermplay(dir, {WriteModule(dir, "short.mod", kShortSong)}, {{"SDL_AUDIODRIVER", "no-such-driver"}});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.err.rfind("zwermplay: no audio device (", 0), 0u) << run.err;
  EXPECT_TRUE(run.err.ends_with(")\n")) << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  EXPECT_EQ(run.out, "");
}

// ALSA's own error lines (eight of them for a device it cannot find) stay off
// the user's terminal; the program's one line remains.
TEST(Live, AlsaWithoutItsDeviceGivesOnlyTheProgramsLine) {
  const test_support::TestFolder dir;
  const ProgramRun run = RunZwermplay(dir, {WriteModule(dir, "short.mod", kShortSong)},
                                      {{"SDL_AUDIODRIVER", "alsa"}, {"AUDIODEV", "zv_no_such_device"}});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.err.rfind("zwermplay: no audio device (", 0), 0u) << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
}

// zwermplay on a pseudo-terminal of a given width: what it writes, the keys
// typed at given moments, and the terminal's settings as it leaves them.
class TerminalRun {
 public:
  TerminalRun(const std::vector<std::string>& args, int columns) : start_(std::chrono::steady_clock::now()) {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = static_cast<unsigned short>(columns);
    pid_ = forkpty(&terminal_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);  // a test that ends it with SIGQUIT leaves no core file
      ExecProgram(args, kDummySound);
    }
  }
  ~TerminalRun() {
    if (pid_ > 0 && exit_code_ == kRunning) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (terminal_ >= 0) close(terminal_);
  }

  bool started() const { return pid_ > 0; }
  // Reads what the program writes for this long (or until it has gone).
  void ReadFor(std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
      pollfd poll_fd{terminal_, POLLIN, 0};
      if (poll(&poll_fd, 1, 20) <= 0) continue;
      char buffer[4096];
      const ssize_t n = read(terminal_, buffer, sizeof buffer);
      if (n <= 0) return;  // EIO on Linux once the program has gone
      screen_.append(buffer, static_cast<size_t>(n));
    }
  }
  void Type(const std::string& keys) {
    ASSERT_EQ(write(terminal_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  void Signal(int signal_number) { kill(pid_, signal_number); }
  // Waits for the program to end (at most 20 s); its exit code, or 128 + the signal that ended it.
  int Wait() {
    for (int i = 0; i < 1000 && exit_code_ == kRunning; ++i) {
      ReadFor(std::chrono::milliseconds(20));
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    return exit_code_;
  }
  // Whether the terminal echoes and edits lines again (the settings it had before).
  bool Cooked() const {
    termios settings{};
    return tcgetattr(terminal_, &settings) == 0 && (settings.c_lflag & ECHO) && (settings.c_lflag & ICANON);
  }
  double Seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  // The status line's updates in the order drawn, without the clear to the
  // end of the line; the lines before the first one (the summary) are left out.
  std::vector<std::string> Updates() const {
    std::vector<std::string> updates;
    const size_t first = screen_.find("\r\n");
    std::string rest = first == std::string::npos ? "" : screen_.substr(first + 2);
    for (size_t at = 0; (at = rest.find("\x1b[K")) != std::string::npos;) rest.erase(at, 3);
    std::string current;
    for (char c : rest) {
      if (c == '\r' || c == '\n') {
        if (!current.empty()) updates.push_back(current);
        current.clear();
      } else {
        current += c;
      }
    }
    if (!current.empty()) updates.push_back(current);  // the line on show now
    return updates;
  }
  const std::string& screen() const { return screen_; }

 private:
  static constexpr int kRunning = -1;
  std::chrono::steady_clock::time_point start_;
  int terminal_ = -1;
  pid_t pid_ = -1;
  int exit_code_ = kRunning;
  std::string screen_;
};

// The music time an update shows ("0:01.2 ..."), in seconds; -1 when it shows none.
double ShownSeconds(const std::string& update) {
  for (size_t at = update.find(':'); at != std::string::npos; at = update.find(':', at + 1)) {
    if (at == 0 || at + 5 > update.size() || update[at + 3] != '.') continue;
    size_t begin = at;
    while (begin > 0 && std::isdigit(static_cast<unsigned char>(update[begin - 1]))) --begin;
    if (begin == at) continue;
    return std::stoi(update.substr(begin, at - begin)) * 60 + std::stod(update.substr(at + 1, 4));
  }
  return -1;
}

// 64 rows at speed 6 on each of two orders: 7.68 s each, long enough that a
// key's effect cannot be mistaken for the song's own course.
constexpr char kTwoOrders[] = R"(
title "two orders"
order 0 1
instrument 1 "sine" wave=sine cycle=32 length=64 loop=0,64 volume=64
pattern 0
00 A-2 01 ...
pattern 1
00 --- .. ... | C-2 01 ...
)";

TEST(Live, OnATerminalTheStatusLineFitsItsWidthAndIsRewrittenInPlace) {
  const test_support::TestFolder dir;
  const std::string module = WriteModule(dir, "two.mod", kTwoOrders);
  struct Case {
    int columns;
    std::vector<std::string> shown;  // in the last update
  };
  const Case cases[] = {
      {40, {"0/2:", "6/125", "0:00.", " / 0:15.3", "  # . . ."}},
      {120,
       {"two orders  order 0/2  row ", "speed  6  tempo 125", "0:00.", " / 0:15.3",
        " ###### ...... ...... ......"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns);
    TerminalRun run({module}, c.columns);
    ASSERT_TRUE(run.started());
    run.ReadFor(std::chrono::milliseconds(700));
    run.Type("q");
    EXPECT_EQ(run.Wait(), 0) << run.screen();
    EXPECT_EQ(run.screen().rfind(
                  "\"two orders\": M.K. module, 4 channels, 1 instrument, 2 orders, 0:15.378\r\n", 0),
              0u)
        << run.screen();
    // Redrawn in place on the one line, which a final newline ends.
    EXPECT_TRUE(run.screen().ends_with("\x1b[K\r\n")) << run.screen();
    EXPECT_EQ(std::count(run.screen().begin(), run.screen().end(), '\n'), 2) << run.screen();
    const std::vector<std::string> updates = run.Updates();
    ASSERT_GT(updates.size(), 3u);
    for (const std::string& update : updates) {
      EXPECT_LT(static_cast<int>(update.size()), c.columns) << "never the last column: " << update;
    }
    for (const std::string& piece : c.shown)
      EXPECT_NE(updates.back().find(piece), std::string::npos) << updates.back();
  }
}

TEST(Live, SpacePausesTheMusicsClockAndResumesIt) {
  const test_support::TestFolder dir;
  TerminalRun run({WriteModule(dir, "two.mod", kTwoOrders)}, 120);
  ASSERT_TRUE(run.started());
  run.ReadFor(std::chrono::milliseconds(600));
  run.Type(" ");
  run.ReadFor(std::chrono::milliseconds(300));
  const size_t paused_from = run.Updates().size();
  run.ReadFor(std::chrono::milliseconds(1200));
  run.Type(" ");
  run.ReadFor(std::chrono::milliseconds(400));
  run.Type("q");
  EXPECT_EQ(run.Wait(), 0) << run.screen();

  const std::vector<std::string> updates = run.Updates();
  ASSERT_GT(updates.size(), paused_from);
  const std::string& paused = updates[paused_from - 1];
  ASSERT_NE(paused.find("PAUSED"), std::string::npos) << paused;
  // Held for 1.2 s: not one update, the music's time stood still.
  std::vector<std::string> after(updates.begin() + static_cast<long>(paused_from), updates.end());
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.front().find("PAUSED"), std::string::npos)
      << "the first update after the pause is the resume";
  EXPECT_NEAR(ShownSeconds(after.front()), ShownSeconds(paused), 0.15)
      << after.front() << " after " << paused;
  // And the music went on afterwards: about 0.4 s more before q, far less than the 2.5 s the run took.
  EXPECT_GT(ShownSeconds(after.back()), ShownSeconds(paused) + 0.2) << after.back();
  EXPECT_LT(ShownSeconds(after.back()), run.Seconds() - 1.0) << after.back();
}

TEST(Live, QEndsAtOnceWithExitZeroAndTheTerminalAsItWas) {
  const test_support::TestFolder dir;
  TerminalRun run({"--loops", "10", WriteModule(dir, "short.mod", kShortSong)}, 80);
  ASSERT_TRUE(run.started());
  run.ReadFor(std::chrono::milliseconds(700));
  run.Type("q");
  EXPECT_EQ(run.Wait(), 0) << run.screen();
  EXPECT_LT(run.Seconds(), 5 * kShortSongSeconds) << "long before the ten loops";
  EXPECT_TRUE(run.Cooked());
}

TEST(Live, TheRightArrowMovesToTheNextOrderAndTheLeftBack) {
  const test_support::TestFolder dir;
  TerminalRun run({WriteModule(dir, "two.mod", kTwoOrders)}, 120);
  ASSERT_TRUE(run.started());
  run.ReadFor(std::chrono::milliseconds(500));
  run.Type("\x1b[C");
  run.ReadFor(std::chrono::milliseconds(500));
  const std::vector<std::string> after_right = run.Updates();
  run.Type("\x1b[D");
  run.ReadFor(std::chrono::milliseconds(500));
  run.Type("q");
  EXPECT_EQ(run.Wait(), 0) << run.screen();
  // Order 1 is reached within a second of music, not at the 7.68 s the song would take.
  ASSERT_FALSE(after_right.empty());
  EXPECT_NE(after_right.back().find("order 1/2"), std::string::npos) << after_right.back();
  EXPECT_LT(ShownSeconds(after_right.back()), 2.0) << after_right.back();
  EXPECT_NE(run.Updates().back().find("order 0/2"), std::string::npos) << run.Updates().back();
}

// n and b move between the modules given; q quits them all.
TEST(Live, NAndBMoveToTheNextAndThePreviousModule) {
  const test_support::TestFolder dir;
  const std::string two = WriteModule(dir, "two.mod", kTwoOrders);
  const std::string short_song = WriteModule(dir, "short.mod", kShortSong);
  TerminalRun run({two, short_song}, 120);
  ASSERT_TRUE(run.started());
  run.ReadFor(std::chrono::milliseconds(500));
  run.Type("n");
  run.ReadFor(std::chrono::milliseconds(500));
  run.Type("b");
  run.ReadFor(std::chrono::milliseconds(500));
  run.Type("q");
  EXPECT_EQ(run.Wait(), 0) << run.screen();
  // Each move ends the status line and starts the module's header, long before either song's end.
  const std::string first = "==> " + two + " <==\r\n\"two orders\": M.K.";
  const std::string second = "==> " + short_song + " <==\r\n" + kShortSongSummary;
  const size_t at_first = run.screen().find(first);
  const size_t at_second = run.screen().find(second);
  const size_t at_first_again = run.screen().find(first, at_first + 1);
  EXPECT_EQ(at_first, 0u) << run.screen();
  EXPECT_NE(at_second, std::string::npos) << run.screen();
  EXPECT_NE(at_first_again, std::string::npos) << run.screen();
  EXPECT_LT(at_second, at_first_again) << run.screen();
  EXPECT_LT(run.Seconds(), kShortSongSeconds + 1.0) << "q ended it without playing either song out";
  EXPECT_TRUE(run.Cooked());
}

// The number keys mute and unmute a channel, s and a number solo it, ! lets
// them all sound: the status line shows the channels left out as dashes.
TEST(Live, NumberKeysMuteAndSoloChannels) {
  const test_support::TestFolder dir;
  TerminalRun run({WriteModule(dir, "two.mod", kTwoOrders)}, 120);
  ASSERT_TRUE(run.started());
  std::vector<std::string> shown;
  for (const char* keys : {"", "1", "1s2", "s2", "3!"}) {
    run.Type(keys);
    run.ReadFor(std::chrono::milliseconds(300));
    const std::vector<std::string> updates = run.Updates();
    ASSERT_FALSE(updates.empty());
    const std::string& line = updates.back();
    ASSERT_GE(line.size(), 27u) << line;
    shown.push_back(line.substr(line.size() - 27));
  }
  run.Type("q");
  EXPECT_EQ(run.Wait(), 0) << run.screen();
  const std::vector<std::string> expected = {
      "###### ...... ...... ......",  // all sound (channel 1 plays its note)
      "------ ...... ...... ......",  // 1 muted
      "------ ...... ------ ------",  // 1 on again, then 2 soloed
      "###### ...... ...... ......",  // 2 soloed again: all sound
      "###### ...... ...... ......",  // 3 muted, then all on
  };
  EXPECT_EQ(shown, expected);
}

TEST(Live, WhilePausedTheRightArrowStillMovesAndTheMusicHoldsThere) {
  const test_support::TestFolder dir;
  TerminalRun run({WriteModule(dir, "two.mod", kTwoOrders)}, 120);
  ASSERT_TRUE(run.started());
  run.ReadFor(std::chrono::milliseconds(500));
  run.Type(" ");
  run.ReadFor(std::chrono::milliseconds(300));
  const double paused_at = ShownSeconds(run.Updates().back());
  run.Type("\x1b[C");
  run.ReadFor(std::chrono::milliseconds(600));
  const std::string held = run.Updates().back();
  run.Type("q");
  EXPECT_EQ(run.Wait(), 0) << run.screen();
  EXPECT_NE(held.find("PAUSED"), std::string::npos) << held;
  EXPECT_NE(held.find("order 1/2"), std::string::npos) << held;
  // One turn's music to get there, not the 0.6 s waited.
  EXPECT_LT(ShownSeconds(held) - paused_at, 0.1) << held;
}

TEST(Live, TheTerminalGetsItsSettingsBackWhenASignalEndsTheProgram) {
  const test_support::TestFolder dir;
  const std::string module = WriteModule(dir, "two.mod", kTwoOrders);
  struct Case {
    int signal_number;
    int exit_code;
  };
  // Ctrl-C and SIGTERM stop the music cleanly; the others end the program as they would have.
  const Case cases[] = {{SIGINT, 0}, {SIGTERM, 0}, {SIGHUP, 128 + SIGHUP}, {SIGQUIT, 128 + SIGQUIT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(strsignal(c.signal_number));
    TerminalRun run({module}, 80);
    ASSERT_TRUE(run.started());
    run.ReadFor(std::chrono::milliseconds(600));
    ASSERT_FALSE(run.Cooked()) << "keys are read one by one while it plays";
    run.Signal(c.signal_number);
    EXPECT_EQ(run.Wait(), c.exit_code) << run.screen();
    EXPECT_TRUE(run.Cooked());
  }
}

TEST(Live, StoppedWithCtrlZTheTerminalIsGivenBackAndTakenAgainOnContinuing) {
  const test_support::TestFolder dir;
  TerminalRun run({WriteModule(dir, "two.mod", kTwoOrders)}, 80);
  ASSERT_TRUE(run.started());
  run.ReadFor(std::chrono::milliseconds(600));
  ASSERT_FALSE(run.Cooked());
  run.Signal(SIGTSTP);
  run.ReadFor(std::chrono::milliseconds(300));
  EXPECT_TRUE(run.Cooked()) << "the shell gets its terminal back while the program is stopped";
  run.Signal(SIGCONT);
  run.ReadFor(std::chrono::milliseconds(300));
  EXPECT_FALSE(run.Cooked()) << "and the keys are taken again";
  run.Type("q");
  EXPECT_EQ(run.Wait(), 0) << run.screen();
  EXPECT_TRUE(run.Cooked());
}

}  // namespace
}  // namespace zwermplay_test
