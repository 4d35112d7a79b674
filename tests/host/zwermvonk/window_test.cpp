// The live window on a real X display (Xvfb with a window manager, SDL's disk
// audio driver), driven with synthetic keys. Paused with Space, the window
// shows exactly the frame that a headless recording has at the paused
// virtual time (the host reports the frame on screen in the event log): in
// the start-up log, the opening, the tunnel and on the closing screen. F11
// fills the screen at 4:3 and returns; F12 saves the frame on screen at 4:3.
// A run with pauses makes the same sound as a headless one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "demo/main_flow.h"
#include "host/window/live_geometry.h"
#include "host/window/screenshot.h"
#include "platform/machine.h"
#include "system/system_scope.h"
#include "tests/support/background_program.h"
#include "tests/support/test_files.h"
#include "tests/support/test_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test_support::BackgroundProgram;
using test_support::ReadText;
using test_support::TestFolder;

constexpr const char* kBinDir = ZV_BIN_DIR;
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

// Waits up to `limit` for `done`, looking every 10 ms.
bool WaitFor(const std::function<bool()>& done, Clock::duration limit) {
  const auto until = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() >= until) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// A short command's outcome.
struct CommandResult {
  std::optional<int> exit_code;  // none: stopped after 20 s
  std::string out;
  std::string err;
  bool Succeeded() const { return exit_code == 0; }
  // Why it failed, for a test's message.
  std::string Why() const {
    if (!exit_code) return "no answer within 20 s";
    return "exit code " + std::to_string(*exit_code) + (err.empty() ? "" : ", saying: " + err);
  }
};

CommandResult RunCommand(const std::vector<std::string>& argv, const fs::path& scratch) {
  const fs::path out = scratch / "command.out";
  const fs::path err = scratch / "command.err";
  BackgroundProgram child(argv, scratch, out, err);
  CommandResult result;
  result.exit_code = child.Wait(20s);
  result.out = ReadText(out);
  result.err = ReadText(err);
  return result;
}

// A short command's standard output, or nothing when it failed.
std::optional<std::string> Output(const std::vector<std::string>& argv, const fs::path& scratch) {
  CommandResult result = RunCommand(argv, scratch);
  if (!result.Succeeded()) return std::nullopt;
  return std::move(result.out);
}

// An X server of our own (Xvfb, on a display number it picks) with a window
// manager, so that full screen is honoured.
class XDisplay {
 public:
  explicit XDisplay(const fs::path& scratch) : scratch_(scratch) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) {
      problem_ = std::string("no pipe for Xvfb's display number: ") + std::strerror(errno);
      return;
    }
    {
      // Xvfb writes the display number it took to the pipe once it is ready.
      const std::string fd = std::to_string(pipe_fds[1]);
      server_.emplace(std::vector<std::string>{"Xvfb", "-displayfd", fd, "-nolisten", "tcp", "-screen", "0",
                                               std::to_string(kScreenWidth) + "x" +
                                                   std::to_string(kScreenHeight) + "x24"},
                      scratch, scratch / "xvfb.out", scratch / "xvfb.err");
    }
    close(pipe_fds[1]);
    std::string number;
    char c = 0;
    while (read(pipe_fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipe_fds[0]);
    if (number.empty()) {
      problem_ = "Xvfb gave no display number; it has " + server_->State() +
                 ", saying: " + ReadText(scratch / "xvfb.err");
      return;
    }
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
    window_manager_.emplace(std::vector<std::string>{"openbox"}, scratch, scratch / "wm.out",
                            scratch / "wm.err");
    // Ready once it has claimed the screen.
    CommandResult root;
    ready_ = WaitFor(
        [&] {
          root = RunCommand({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, scratch_);
          return root.Succeeded() && root.out.find("window id") != std::string::npos;
        },
        60s);
    if (!ready_) {
      problem_ = "the window manager (openbox) did not claim display " + display_ + " within 60 s; it has " +
                 window_manager_->State() + ", saying: " + ReadText(scratch / "wm.err") +
                 "; xprop -root said: " + root.out + " (" + root.Why() + "); Xvfb has " + server_->State() +
                 ", saying: " + ReadText(scratch / "xvfb.err");
    }
  }
  bool Ready() const { return ready_; }
  // Why it is not ready.
  const std::string& Problem() const { return problem_; }
  const std::string& Name() const { return display_; }

 private:
  fs::path scratch_;
  std::optional<BackgroundProgram> server_;
  std::optional<BackgroundProgram> window_manager_;
  std::string display_;
  bool ready_ = false;
  std::string problem_;
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  uint32_t At(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }
};

// A binary PPM (P6, 8 bits), as ImageMagick's import writes it.
std::optional<Image> ReadPpm(const fs::path& path) {
  std::istringstream in(ReadText(path));
  std::string magic;
  int max_value = 0;
  Image image;
  if (!(in >> magic >> image.width >> image.height >> max_value) || magic != "P6" || max_value != 255) {
    return std::nullopt;
  }
  in.get();
  image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
  if (!in.read(reinterpret_cast<char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size()))) {
    return std::nullopt;
  }
  return image;
}

std::optional<Image> ReadPng(const fs::path& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return std::nullopt;
  png.format = PNG_FORMAT_RGB;
  Image image{static_cast<int>(png.width), static_cast<int>(png.height), {}};
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) return std::nullopt;
  return image;
}

// Where a source pixel is drawn in its own colour along one axis: from
// `first`, `count` output pixels.
struct Drawn {
  int first = 0;
  int count = 1;
};

// Nearest-neighbour scaling, as F12's file has it: the output pixel under
// source pixel i's centre, of `length` across `scaled` output pixels.
Drawn CentrePixel(int i, int length, int scaled) {
  return {static_cast<int>((2 * int64_t{i} + 1) * scaled / (2 * length)), 1};
}

// Sharp scaling, as the window has it: every source pixel the same scaled /
// length whole pixels, in the middle of where the pixel would stand exactly
// ((scaled mod length) / (2 length) pixels in from either end).
Drawn SharpBlock(int i, int length, int scaled) {
  if (scaled < length) return CentrePixel(i, length, scaled);
  const int64_t n = length;
  const int64_t first_centre_from = 2 * scaled * int64_t{i} + scaled % n - n;  // in 1/(2n) of a pixel
  return {static_cast<int>((first_centre_from + 2 * n - 1) / (2 * n)), scaled / length};
}

// How many of the frame's pixels the picture at `view` in `shot` does not
// show in every pixel where `drawn` says it is drawn (sharply, as the window
// draws, by default); the first one in `first`.
int Mismatches(const Image& shot, const host::ViewRect& view, const platform::Frame& frame,
               std::string* first, Drawn (*drawn)(int, int, int) = SharpBlock) {
  int mismatches = 0;
  for (int y = 0; y < frame.height; ++y) {
    const Drawn rows = drawn(y, frame.height, view.height);
    for (int x = 0; x < frame.width; ++x) {
      const Drawn columns = drawn(x, frame.width, view.width);
      const uint8_t* p = &frame.rgb[(static_cast<size_t>(y) * frame.width + x) * 3];
      const uint32_t expected = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
      std::optional<std::pair<int, int>> wrong;
      for (int shot_y = view.y + rows.first; !wrong && shot_y < view.y + rows.first + rows.count; ++shot_y) {
        for (int shot_x = view.x + columns.first; shot_x < view.x + columns.first + columns.count; ++shot_x) {
          if (shot_x >= shot.width || shot_y >= shot.height || shot.At(shot_x, shot_y) != expected) {
            wrong = {shot_x, shot_y};
            break;
          }
        }
      }
      if (wrong && mismatches++ == 0 && first != nullptr) {
        char text[96];
        std::snprintf(text, sizeof text, "pixel (%d, %d) at (%d, %d): expected %06X", x, y, wrong->first,
                      wrong->second, expected);
        *first = text;
      }
    }
  }
  return mismatches;
}

// The frames a headless run makes, those with the numbers asked for, and the
// closing screen it ends on.
struct Recording {
  std::map<uint64_t, platform::Frame> frames;
  platform::Frame closing;
};

Recording RecordHeadless(const std::set<uint64_t>& numbers) {
  Recording recording;
  platform::Machine machine;
  SystemScope scope(machine);
  machine.Dos().SetCurrentDirectory(kBinDir);
  machine.SetTimeLimit(400 * platform::kPicosecondsPerSecond);
  machine.Vga().SetComposing(true);
  machine.SetHostTurn([&](uint32_t) {
    while (std::unique_ptr<platform::Frame> frame = machine.Vga().TakeFrame()) {
      if (numbers.count(frame->number) != 0) recording.frames[frame->number] = *frame;
      machine.Vga().GiveBack(std::move(frame));
    }
  });
  try {
    RunZwermvonk();
  } catch (const platform::ProgramExit&) {
  }
  recording.closing = machine.Vga().ScreenNow();
  return recording;
}

// An output followed while the program writes it: a FIFO the program writes
// in place (outputs go under their names only when complete), read on a
// thread of its own.
class FollowedOutput {
 public:
  explicit FollowedOutput(const fs::path& path) : path_(path) {
    if (mkfifo(path.c_str(), 0600) != 0) return;
    reader_ = std::thread([this] {
      const int fd = open(path_.c_str(), O_RDONLY);
      if (fd < 0) return;
      char buffer[4096];
      for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
        std::lock_guard<std::mutex> lock(mutex_);
        text_.append(buffer, static_cast<size_t>(n));
      }
      close(fd);
    });
  }
  ~FollowedOutput() {
    // A writer that never came: open the other end so that the reader's open returns.
    const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) close(fd);
    if (reader_.joinable()) reader_.join();
  }
  FollowedOutput(const FollowedOutput&) = delete;
  FollowedOutput& operator=(const FollowedOutput&) = delete;

  const fs::path& Path() const { return path_; }
  std::string Text() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
  }

 private:
  fs::path path_;
  std::thread reader_;
  mutable std::mutex mutex_;
  std::string text_;
};

// The frame on screen in a "window" line of the event log (pause or closing).
struct ReportedFrame {
  uint64_t number = 0;
  double milliseconds = 0;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop", "import"}) {
      if (!Output({"sh", "-c", std::string("command -v ") + tool}, dir_.path())) {
        GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh installs it)";
      }
    }
    display_.emplace(dir_.path());
    ASSERT_TRUE(display_->Ready()) << display_->Problem();
  }

  // zwermvonk started from the test's folder (its data is found beside the program),
  // its output in NAME.out and NAME.err; waits for its window.
  std::unique_ptr<BackgroundProgram> Start(
      const char* name, const std::vector<std::string>& args,
      const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    // The window of an earlier run may outlive its program for a moment: gone first, so that the search
    // below finds the new one.
    WaitFor(
        [&] {
          return !Output({"xdotool", "search", "--onlyvisible", "--name", "^Zwermvonk$"}, dir_.path());
        },
        10s);
    std::vector<std::string> argv{std::string(kBinDir) + "/zwermvonk"};
    argv.insert(argv.end(), args.begin(), args.end());
    // In a sanitizer build the leak check would report what the X and D-Bus client libraries keep
    // at exit; the program's own memory is checked by the tests on SDL's dummy drivers.
    const char* sanitizer_options = std::getenv("ASAN_OPTIONS");
    const std::string without_leak_check =
        std::string(sanitizer_options != nullptr ? sanitizer_options : "") + ":detect_leaks=0";
    std::vector<std::pair<std::string, std::string>> variables{
        {"SDL_AUDIODRIVER", "disk"},
        {"SDL_DISKAUDIOFILE", (dir_ / "audio.raw").string()},
        {"SDL_VIDEODRIVER", "x11"},
        {"ASAN_OPTIONS", without_leak_check}};
    variables.insert(variables.end(), environment.begin(), environment.end());
    auto child =
        std::make_unique<BackgroundProgram>(argv, dir_.path(), dir_.path() / (std::string(name) + ".out"),
                                            dir_.path() / (std::string(name) + ".err"), variables);
    const CommandResult found =
        RunCommand({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Zwermvonk$"}, dir_.path());
    window_ = found.Succeeded() ? found.out.substr(0, found.out.find('\n')) : "";
    start_problem_.clear();
    if (window_.empty()) {
      start_problem_ = std::string("no window named Zwermvonk appeared: xdotool search ") + found.Why() +
                       "; zwermvonk has " + child->State() +
                       ", saying: " + ReadText(dir_.path() / (std::string(name) + ".err"));
    }
    return child;
  }

  void Key(const std::string& key) {
    const CommandResult sent = RunCommand({"xdotool", "key", "--window", window_, key}, dir_.path());
    ASSERT_TRUE(sent.Succeeded()) << "xdotool key " << key << ": " << sent.Why();
  }
  // A key that closes the window: only its press is sent, as the window is gone before a release.
  void LastKey(const std::string& key) {
    const CommandResult sent = RunCommand({"xdotool", "keydown", "--window", window_, key}, dir_.path());
    ASSERT_TRUE(sent.Succeeded()) << "xdotool keydown " << key << ": " << sent.Why();
  }
  // The release of a LastKey, once its window is gone: the X server holds the key down until then, and the
  // next run's window would take the key's next press for a held key's repeat.
  void ReleaseKey(const std::string& key) {
    const CommandResult sent = RunCommand({"xdotool", "keyup", key}, dir_.path());
    ASSERT_TRUE(sent.Succeeded()) << "xdotool keyup " << key << ": " << sent.Why();
  }

  // The `count`-th "window" line of kind `kind` in the event log, once it is there.
  std::optional<ReportedFrame> WindowLine(const FollowedOutput& events, const std::string& kind,
                                          size_t count) {
    const std::string marker = "\twindow\t" + kind + "\t";
    std::optional<ReportedFrame> reported;
    WaitFor(
        [&] {
          const std::string log = events.Text();
          size_t seen = 0;
          for (size_t at = log.find(marker); at != std::string::npos; at = log.find(marker, at + 1)) {
            const size_t end = log.find('\n', at);
            if (end == std::string::npos) return false;  // the line is still being written
            if (++seen < count) continue;
            // NUMBER TAB MILLISECONDS
            std::istringstream fields(log.substr(at + marker.size(), end - at - marker.size()));
            ReportedFrame frame;
            if (!(fields >> frame.number >> frame.milliseconds)) return false;
            reported = frame;
            return true;
          }
          return false;
        },
        20s);
    return reported;
  }

  bool LogHas(const FollowedOutput& events, const std::string& text, Clock::duration limit = 30s) {
    return WaitFor([&] { return events.Text().find(text) != std::string::npos; }, limit);
  }
  bool ErrorsHave(const char* run, const std::string& text, Clock::duration limit) {
    return WaitFor(
        [&] { return ReadText(dir_.path() / (std::string(run) + ".err")).find(text) != std::string::npos; },
        limit);
  }

  // The window's picture; the whole screen when `whole_screen`.
  std::optional<Image> Capture(bool whole_screen = false) {
    const fs::path shot = dir_ / "capture.ppm";
    if (!Output({"import", "-window", whole_screen ? "root" : window_, "-depth", "8", "ppm:" + shot.string()},
                dir_.path())) {
      return std::nullopt;
    }
    return ReadPpm(shot);
  }

  // The picture once it has settled (two captures a tenth of a second apart alike), after the window
  // changed its size.
  std::optional<Image> SettledCapture(bool whole_screen) {
    std::optional<Image> last;
    std::optional<Image> settled;
    WaitFor(
        [&] {
          std::optional<Image> shot = Capture(whole_screen);
          const bool alike = shot && last && shot->rgb == last->rgb;
          last = std::move(shot);
          if (alike) settled = last;
          std::this_thread::sleep_for(100ms);
          return alike;
        },
        3s);
    return settled;
  }

  // The window's title, once it is `title` (within 5 s); what it was otherwise.
  std::string TitleOnceItIs(const std::string& title) {
    std::string name;
    WaitFor(
        [&] {
          name = Output({"xdotool", "getwindowname", window_}, dir_.path()).value_or("");
          if (!name.empty() && name.back() == '\n') name.pop_back();
          return name == title;
        },
        5s);
    return name;
  }

  std::string WindowGeometry() {
    return Output({"xdotool", "getwindowgeometry", window_}, dir_.path()).value_or("");
  }

  TestFolder dir_;
  std::optional<XDisplay> display_;
  std::string window_;
  std::string start_problem_;  // why Start found no window
};

TEST_F(WindowTest, InRealTimePausesShowTheRecordedFramesAndF11AndF12Work) {
  // A pause in the start-up log (with F12), one in the opening (with F11 there and back).
  // The log lasts the demo's first 0.68 s: on a loaded machine the key can come
  // later than that, and the run is tried again, up to three times.
  std::optional<FollowedOutput> followed;
  std::unique_ptr<BackgroundProgram> live;
  std::optional<ReportedFrame> in_log;
  for (int attempt = 1; attempt <= 3; ++attempt) {
    live.reset();
    followed.emplace(dir_.path() / ("live-" + std::to_string(attempt) + ".events"));
    live = Start("live", {"--max-seconds", "5", "--events", followed->Path().string(), "--wav",
                          (dir_ / "live.wav").string()});
    ASSERT_FALSE(window_.empty()) << start_problem_;
    Key("space");
    in_log = WindowLine(*followed, "pause", 1);
    ASSERT_TRUE(in_log) << "no pause line within 20 s of Space; zwermvonk has " << live->State()
                        << "; the event log so far:\n"
                        << followed->Text() << "its errors: " << ReadText(dir_ / "live.err");
    if (in_log->milliseconds < 679.6) break;
  }
  const FollowedOutput& events = *followed;
  EXPECT_LT(in_log->milliseconds, 679.6) << "not paused in the start-up log";
  const std::optional<Image> log_shot = Capture();
  EXPECT_EQ(TitleOnceItIs("Zwermvonk (paused)"), "Zwermvonk (paused)");
  Key("F12");
  ASSERT_TRUE(ErrorsHave("live", "screenshot saved as ", 10s)) << ReadText(dir_ / "live.err");
  Key("space");
  ASSERT_TRUE(LogHas(events, "\twindow\tresume"));
  EXPECT_EQ(TitleOnceItIs("Zwermvonk"), "Zwermvonk");

  ASSERT_TRUE(LogHas(events, "\tscene\topening\tstart"));
  std::this_thread::sleep_for(1500ms);
  Key("p");
  const std::optional<ReportedFrame> in_opening = WindowLine(events, "pause", 2);
  ASSERT_TRUE(in_opening) << events.Text();
  const std::optional<Image> opening_shot = Capture();
  Key("F11");
  const bool filled = WaitFor([&] { return WindowGeometry().find("1280x1024") != std::string::npos; }, 5s);
  std::optional<Image> full_screen_shot;
  if (filled) full_screen_shot = SettledCapture(true);
  Key("F11");
  const bool returned = WaitFor([&] { return WindowGeometry().find("960x720") != std::string::npos; }, 5s);
  std::optional<Image> returned_shot;
  if (returned) returned_shot = SettledCapture(false);
  Key("p");
  EXPECT_EQ(live->Wait(30s), 124) << ReadText(dir_ / "live.err");  // the time limit
  EXPECT_TRUE(filled && full_screen_shot) << WindowGeometry();
  EXPECT_TRUE(returned && returned_shot) << WindowGeometry();

  const Recording recording = RecordHeadless({in_log->number, in_opening->number});
  ASSERT_EQ(recording.frames.size(), 2u);
  const platform::Frame& log_frame = recording.frames.at(in_log->number);
  const platform::Frame& opening_frame = recording.frames.at(in_opening->number);
  EXPECT_FALSE(log_frame.graphics);
  EXPECT_TRUE(opening_frame.graphics);
  const host::ViewRect window_view = host::LetterboxRect(960, 720);
  std::string first;
  ASSERT_TRUE(log_shot && opening_shot);
  EXPECT_EQ(Mismatches(*log_shot, window_view, log_frame, &first), 0) << "start-up log: " << first;
  EXPECT_EQ(Mismatches(*opening_shot, window_view, opening_frame, &first), 0) << "opening: " << first;
  if (full_screen_shot) {
    EXPECT_EQ(Mismatches(*full_screen_shot, host::LetterboxRect(kScreenWidth, kScreenHeight), opening_frame,
                         &first),
              0)
        << "full screen: " << first;
  }
  if (returned_shot) {
    EXPECT_EQ(Mismatches(*returned_shot, window_view, opening_frame, &first), 0)
        << "back from full screen: " << first;
  }

  // F12's file: the frame on screen at 4:3, under the name it reported, in the folder the program started
  // from.
  const std::string err = ReadText(dir_ / "live.err");
  const std::string said = "screenshot saved as ";
  const size_t name_at = err.find(said);
  ASSERT_NE(name_at, std::string::npos) << err;
  const std::string saved =
      err.substr(name_at + said.size(), err.find('\n', name_at) - name_at - said.size());
  char expected_name[32];
  std::snprintf(expected_name, sizeof expected_name, "zwermvonk-%06llu.png",
                static_cast<unsigned long long>(in_log->number));
  EXPECT_EQ(fs::path(saved), dir_.path() / expected_name);
  const std::optional<Image> screenshot = ReadPng(saved);
  ASSERT_TRUE(screenshot);
  EXPECT_EQ(screenshot->width, host::kScreenshotWidth);
  EXPECT_EQ(screenshot->height, host::kScreenshotHeight);
  EXPECT_EQ(Mismatches(*screenshot, {0, 0, host::kScreenshotWidth, host::kScreenshotHeight}, log_frame,
                       &first, CentrePixel),
            0)
      << "screenshot: " << first;

  // The pauses changed nothing the machine made: the sound is a headless run's.
  BackgroundProgram headless({std::string(kBinDir) + "/zwermvonk", "--headless", "--fast", "--max-seconds",
                              "5", "--wav", (dir_ / "headless.wav").string()},
                             dir_.path(), dir_ / "headless.out", dir_ / "headless.err");
  EXPECT_EQ(headless.Wait(60s), 124);
  const std::string live_wav = ReadText(dir_ / "live.wav");
  EXPECT_GT(live_wav.size(), 5u * 44100 * 4);
  EXPECT_TRUE(live_wav == ReadText(dir_ / "headless.wav")) << "the paused run's sound differs";
}

TEST_F(WindowTest, AsFastAsPossibleAPauseInTheTunnelAndTheHeldCreditsShowTheRecordedFrames) {
  // The hold on the credits lowered to 3 s, so that a pause longer than it is short.
  constexpr auto kHold = 3s;
  const FollowedOutput events(dir_ / "fast.events");
  std::unique_ptr<BackgroundProgram> fast = Start("fast", {"--fast", "--events", events.Path().string()},
                                                  {{"ZWERMVONK_TEST_CLOSING_HOLD_MS", "3000"}});
  ASSERT_FALSE(window_.empty()) << start_problem_;
  ASSERT_TRUE(LogHas(events, "\tscene\ttunnel\tstart", 120s)) << events.Text();
  Key("space");
  const std::optional<ReportedFrame> in_tunnel = WindowLine(events, "pause", 1);
  ASSERT_TRUE(in_tunnel) << events.Text();
  EXPECT_GT(in_tunnel->milliseconds, 102696.4) << "not paused in the tunnel";
  const std::optional<Image> tunnel_shot = Capture();
  Key("space");
  // The program has ended: the window holds the credits. P pauses the hold for longer than the hold
  // lasts; resumed, the hold runs out by itself.
  const std::optional<ReportedFrame> closing = WindowLine(events, "closing", 1);
  ASSERT_TRUE(closing) << events.Text();
  Key("p");
  std::this_thread::sleep_for(kHold + 1s);
  EXPECT_TRUE(fast->Running()) << "the hold ran out while paused: zwermvonk has " << fast->State();
  const std::optional<Image> credits_shot = Capture();
  Key("p");
  const auto resumed = Clock::now();
  EXPECT_EQ(fast->Wait(30s), 0) << ReadText(dir_ / "fast.err");
  EXPECT_LT(Clock::now() - resumed, kHold + 5s) << "the resumed hold did not run out";

  // At its full length, a key other than the window's own ends the hold at once.
  const FollowedOutput full_hold_events(dir_ / "held.events");
  std::unique_ptr<BackgroundProgram> held =
      Start("held", {"--fast", "--events", full_hold_events.Path().string()});
  ASSERT_FALSE(window_.empty()) << start_problem_;
  ASSERT_TRUE(WindowLine(full_hold_events, "closing", 1)) << full_hold_events.Text();
  const auto key_sent = Clock::now();
  LastKey("Return");
  EXPECT_EQ(held->Wait(30s), 0) << ReadText(dir_ / "held.err");
  EXPECT_LT(Clock::now() - key_sent, 5s) << "the key did not end the hold";

  const Recording recording = RecordHeadless({in_tunnel->number});
  ASSERT_EQ(recording.frames.size(), 1u);
  const host::ViewRect window_view = host::LetterboxRect(960, 720);
  std::string first;
  ASSERT_TRUE(tunnel_shot && credits_shot);
  EXPECT_EQ(Mismatches(*tunnel_shot, window_view, recording.frames.at(in_tunnel->number), &first), 0)
      << "tunnel: " << first;
  EXPECT_EQ(closing->number, recording.closing.number);
  EXPECT_FALSE(recording.closing.graphics);
  EXPECT_EQ(Mismatches(*credits_shot, window_view, recording.closing, &first), 0) << "credits: " << first;
}

// Esc reaches the run while the encoder takes nothing (the machine waits on
// its full queue): the window closes, ffmpeg is ended and nothing is left of
// the video.
TEST_F(WindowTest, EscEndsARunWhoseEncoderIsStuck) {
  const fs::path bin = dir_ / "bin";
  fs::create_directories(bin);
  std::ofstream(bin / "ffmpeg") << "#!/bin/sh\nexec /bin/sleep 600\n";
  fs::permissions(bin / "ffmpeg", fs::perms::owner_all);
  std::unique_ptr<BackgroundProgram> stuck =
      Start("stuck", {"--fast", "--record", "v.mp4"}, {{"PATH", bin.string()}});
  ASSERT_FALSE(window_.empty()) << start_problem_;
  // Long enough for the picture queue to fill and the machine to wait on it.
  std::this_thread::sleep_for(2s);
  const auto key_sent = Clock::now();
  LastKey("Escape");
  EXPECT_EQ(stuck->Wait(20s), 2) << ReadText(dir_ / "stuck.err");
  EXPECT_LT(Clock::now() - key_sent, 5s);
  EXPECT_NE(ReadText(dir_ / "stuck.err")
                .find("zwermvonk: cannot record v.mp4: ffmpeg was stuck when the run stopped"),
            std::string::npos)
      << ReadText(dir_ / "stuck.err");
  for (const fs::directory_entry& entry : fs::directory_iterator(dir_.path())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".v.mp4")) << entry.path();
  }
  EXPECT_FALSE(fs::exists(dir_ / "v.mp4"));
}

TEST_F(WindowTest, TheRenderersSharpScalingDrawsTheHeldCreditsAsTheSurfacePainterDoes) {
  // In a 1000x700 window the text screen's 720x400 dots have mixed pixels between them both ways.
  std::map<std::string, Image> shots;
  for (const bool renderer : {true, false}) {
    const std::string name = renderer ? "renderer" : "painter";
    std::vector<std::pair<std::string, std::string>> environment;
    if (renderer) environment.emplace_back("ZWERMVONK_TEST_RENDERER", "1");
    const FollowedOutput events(dir_ / (name + ".events"));
    std::unique_ptr<BackgroundProgram> run =
        Start(name.c_str(), {"--fast", "--events", events.Path().string()}, environment);
    ASSERT_FALSE(window_.empty()) << start_problem_;
    ASSERT_TRUE(WindowLine(events, "closing", 1)) << events.Text();
    Key("p");  // the hold waits while the window changes its size
    const CommandResult resized = RunCommand({"xdotool", "windowsize", window_, "1000", "700"}, dir_.path());
    ASSERT_TRUE(resized.Succeeded()) << "xdotool windowsize: " << resized.Why();
    ASSERT_TRUE(WaitFor([&] { return WindowGeometry().find("1000x700") != std::string::npos; }, 5s))
        << WindowGeometry();
    const std::optional<Image> shot = SettledCapture(false);
    ASSERT_TRUE(shot) << name << ": the picture did not settle";
    shots[name] = *shot;
    LastKey("Return");
    EXPECT_EQ(run->Wait(30s), 0) << name << ": " << ReadText(dir_ / (name + ".err"));
    ReleaseKey("Return");
  }
  const Recording recording = RecordHeadless({});
  std::string first;
  EXPECT_EQ(Mismatches(shots["renderer"], host::LetterboxRect(1000, 700), recording.closing, &first), 0)
      << "credits through the renderer: " << first;
  const Image& painted = shots["painter"];
  ASSERT_EQ(shots["renderer"].rgb.size(), painted.rgb.size());
  int differing = 0;
  for (size_t i = 0; i < painted.rgb.size(); ++i) differing += shots["renderer"].rgb[i] != painted.rgb[i];
  EXPECT_EQ(differing, 0) << "bytes that differ between the renderer's picture and the painter's";
}

}  // namespace
