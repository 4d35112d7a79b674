#include "host/zwermvonk/demo_session.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "demo/main_flow.h"
#include "host/common/card_audio.h"
#include "host/common/real_time_pacer.h"
#include "host/common/song_time.h"
#include "host/files/printable_text.h"
#include "host/sdl/live_audio.h"
#include "host/sdl/live_input.h"
#include "host/signals/stop_signal.h"
#include "host/terminal/progress_line.h"
#include "host/window/live_geometry.h"
#include "host/window/live_view.h"
#include "host/zwermvonk/demo_outputs.h"
#include "host/zwermvonk/preflight.h"
#include "platform/gf1.h"
#include "platform/machine.h"
#include "player/player.h"
#include "system/system_scope.h"

extern char** environ;

namespace host {
namespace {

using platform::Picoseconds;

// Thrown from the host's turn when the user stops the demo, or when an output
// fails: it unwinds the program out of whatever it was doing, back to the
// session.
struct StopRequested {};
struct OutputFailed {};

constexpr int kExitOutputFailed = 2;
constexpr int kExitSongNeverMeetsTheScenes = 1;  // as for music that does not load
// Counted on the machine's clock, so a slow host never breaks into the
// start-up log: its whole text comes within the first 0.7 s.
constexpr Picoseconds kQuietConsoleBeforeProgress = platform::kPicosecondsPerSecond;

std::vector<std::string> HostEnvironment() {
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) entries.emplace_back(*entry);
  return entries;
}

double Seconds(Picoseconds t) { return static_cast<double>(t) / platform::kPicosecondsPerSecond; }

class Session {
 public:
  explicit Session(const DemoOptions& options)
      : options_(options), machine_(Profile(options)), pacer_(audio_out_), progress_(stderr) {
    card_audio_.SetDevice(&audio_out_);
  }

  int Run() {
    const PreflightReport preflight =
        CheckBeforeRun(machine_.Profile(), [this](platform::Machine& machine) { Prepare(machine); });
    for (const std::string& notice : preflight.notices) Say("zwermvonk: %s\n", notice.c_str());
    music_seconds_to_end_ = preflight.music_seconds_to_end;
    if (!preflight.error.empty()) {
      Say("zwermvonk: %s\n", preflight.error.c_str());
      return kExitSongNeverMeetsTheScenes;
    }
    if (std::string error = outputs_.Open(options_, machine_); !error.empty()) {
      // A stop while an output waited to open (a FIFO nobody reads) is a stop.
      if (StopSignal() != 0) {
        Say("zwermvonk: stopped by %s\n", SignalName(StopSignal()).c_str());
        return 0;
      }
      Say("zwermvonk: %s\n", error.c_str());
      return kExitOutputFailed;
    }
    Prepare(machine_);
    machine_.Console().SetSink([this](platform::ConsoleStream stream, std::string_view utf8,
                                      bool clear_screen) { WriteConsole(stream, utf8, clear_screen); });
    if (options_.max_seconds) {
      machine_.SetTimeLimit(
          static_cast<Picoseconds>(*options_.max_seconds * platform::kPicosecondsPerSecond));
    }
    if (!options_.headless) OpenLive();
    // Long work shows how far it has come.
    show_progress_ = options_.fast && outputs_.AnyOpen() && progress_.Enabled();
    // Frames are composed only to be shown or recorded.
    machine_.Vga().SetComposing(view_.IsOpen() || outputs_.TakeFrames());
    machine_.SetHostTurn([this](uint32_t) { Turn(); });

    // With the window, the machine runs on a thread of its own and the window
    // keeps this one, SDL's video thread.
    if (view_.IsOpen()) {
      view_.Run([this] { return RunMachine(); });
    } else {
      RunMachine();
    }
    view_.Close();
    // A run that ends by itself lets its last sound be heard; a stop cuts it off.
    if (stopped_ || failed_) {
      audio_out_.Close();
    } else {
      audio_out_.PlayOutAndClose();
    }
    // Whatever ended the run, what was written so far is closed as whole
    // files; only an output that failed is removed.
    if (std::string error = outputs_.Close(); !error.empty()) {
      Say("zwermvonk: %s\n", error.c_str());
      if (code_ == 0) code_ = kExitOutputFailed;
    } else if (recording_instead_) {
      const std::filesystem::path recording = std::filesystem::absolute(outputs_.Video().Path());
      std::error_code unknown;
      const uintmax_t bytes = std::filesystem::file_size(recording, unknown);
      Say("zwermvonk: the recording is at %s%s\n", recording.c_str(),
          unknown ? "" : (" (" + ByteCount(bytes) + ")").c_str());
    }
    if (!console_error_.empty()) {
      Say("%szwermvonk: cannot write the console text to standard output: %s\n", FreshLine(),
          console_error_.c_str());
      if (code_ == 0) code_ = kExitOutputFailed;
    }
    // A reader of the console text that went away ends the run quietly, as a
    // pipeline expects of a program whose output is no longer wanted.
    if (stopped_ && StopSignal() == SIGPIPE) return kExitBrokenPipe;
    if (stopped_ && StopSignal() != 0) {
      Say("%szwermvonk: stopped by %s\n", FreshLine(), SignalName(StopSignal()).c_str());
    }
    return code_;
  }

 private:
  // The program on the machine, to its end; true when it ended by itself
  // (not stopped, not cut off by the time limit or a failed output), with its
  // closing screen then recorded and shown as its last frame.
  bool RunMachine() {
    SystemScope scope(machine_);
    pacer_.Start(machine_.Now());
    real_start_ = std::chrono::steady_clock::now();
    bool ended_by_itself = false;
    try {
      code_ = RunZwermvonk();
      ended_by_itself = true;
    } catch (const platform::ProgramExit& exit) {
      code_ = exit.code;
      ended_by_itself = true;
    } catch (const platform::TimeLimitReached&) {
      EndProgress();
      Say("%szwermvonk: stopped after %g seconds of virtual time (--max-seconds)\n", FreshLine(),
          *options_.max_seconds);
      code_ = kExitTimeLimit;
    } catch (const StopRequested&) {
      SilenceAfterStop(machine_);
      stopped_ = true;
    } catch (const OutputFailed&) {
      SilenceAfterStop(machine_);
      failed_ = true;
    }
    machine_.SetHostTurn(nullptr);
    TakeOutputs();
    if (ended_by_itself && machine_.Vga().Composing()) {
      auto closing = std::make_unique<platform::Frame>(machine_.Vga().ScreenNow());
      outputs_.TakeFrame(*closing);
      if (view_.IsOpen()) {
        const uint64_t number = closing->number;
        view_.Frames().Offer(std::move(closing));
        LogFrameOnScreen("window\tclosing", number);
      }
    }
    // Still under the system's scope, so the line's last state is the song's own.
    EndProgress();
    return ended_by_itself;
  }

  // What the program finds on the machine: the host's environment, and the
  // data folder as its current directory.
  void Prepare(platform::Machine& machine) const {
    machine.Dos().SetEnvironment(HostEnvironment());
    machine.Dos().SetCurrentDirectory(options_.data_directory);
  }

  static platform::MachineProfile Profile(const DemoOptions& options) {
    platform::MachineProfile profile;
    if (options.heap_kib) profile.heap_budget_bytes = *options.heap_kib * 1024;
    return profile;
  }

  // A line for the user on standard error, after the console's own text.
  void Say(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    std::fflush(stdout);
    va_list arguments;
    va_start(arguments, format);
    char line[4096];
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    // It may quote a file name or another library's words.
    std::fputs(PrintableLines(line).c_str(), stderr);
  }

  // A report after the demo's console text begins on a line of its own: the
  // text may have stopped mid-line ("Running..."), unless the progress line
  // ended last.
  const char* FreshLine() const { return progress_ended_ ? "" : "\n"; }

  void WriteConsole(platform::ConsoleStream stream, std::string_view utf8, bool clear_screen) {
    // The progress line makes room on the terminal they share.
    progress_.Clear();
    if (clear_screen) {
      // As the mode change cleared the PC's screen; a pipe or file gets nothing for it.
      if (isatty(STDOUT_FILENO)) std::fputs("\x1b[2J\x1b[H", stdout);
      std::fflush(stdout);
      console_at_line_start_ = true;
      return;
    }
    if (utf8.empty()) return;
    std::FILE* out = stream == platform::ConsoleStream::kError ? stderr : stdout;
    if (out == stderr) std::fflush(stdout);
    std::fwrite(utf8.data(), 1, utf8.size(), out);
    // The console text is an output too: a full disk or device ends the run
    // (a closed pipe is a stop, seen at the next turn).
    if (std::fflush(out) != 0 && errno != EPIPE && console_error_.empty() && out == stdout) {
      console_error_ = std::strerror(errno);
    }
    console_at_line_start_ = utf8.back() == '\n';
    last_console_text_ = machine_.Now();
  }

  // The window and the sound device; without them the run goes on without
  // (headless, or silent and paced by the host's clock). With neither, it
  // records a video instead, which is something the user can watch.
  void OpenLive() {
    ViewSettings settings;
    settings.window = {options_.fullscreen, options_.scale,
                       options_.integer_scaling ? Scaling::kWholeMultiples : Scaling::kSharp};
    std::error_code error_code;
    settings.screenshot_folder = std::filesystem::current_path(error_code);
    const std::string no_window = view_.Open(settings);
    if (no_window.empty() && view_.Scale() < options_.scale && !options_.fullscreen) {
      Say("zwermvonk: --scale %d (%dx%d) does not fit the display; the window opens at scale %d (%dx%d)\n",
          options_.scale, kUnscaledWindowWidth * options_.scale, kUnscaledWindowHeight * options_.scale,
          view_.Scale(), kUnscaledWindowWidth * view_.Scale(), kUnscaledWindowHeight * view_.Scale());
    }
    std::string no_sound;
    if (!options_.fast && machine_.Gf1() != nullptr) {
      no_sound = audio_out_.Open(static_cast<int>(machine_.Gf1()->OutputRateHz()));
    }
    if (!no_window.empty() && !no_sound.empty() && options_.record_file.empty()) {
      RecordInstead(no_window, no_sound);
      return;
    }
    if (!no_window.empty()) Say("zwermvonk: no display (%s): running without a window\n", no_window.c_str());
    if (!no_sound.empty()) Say("zwermvonk: no audio device (%s): running silent\n", no_sound.c_str());
  }

  void RecordInstead(const std::string& no_window, const std::string& no_sound) {
    if (std::string error = outputs_.OpenStandInRecording(options_.record_size, machine_); !error.empty()) {
      Say("zwermvonk: no display (%s) and no audio device (%s), and no recording instead (%s): running in "
          "the console only\n",
          no_window.c_str(), no_sound.c_str(), error.c_str());
      return;
    }
    Say("zwermvonk: no display (%s) and no audio device (%s): recording the demo as fast as it goes (to %s, "
        "or the first free name after it)\n",
        no_window.c_str(), no_sound.c_str(), kStandInRecordingName);
    options_.fast = true;
    recording_instead_ = true;
  }

  // The host's turn: the outputs, then real time, then the window and the user.
  // A failed output or a stop signal ends the run here, in every mode.
  void Turn() {
    // The scenes end at the song's last cue, a known time after the music
    // starts; the player counts its interrupts since then.
    if (!music_start_ && MusicPlaying) {
      music_start_ = Seconds(machine_.Now()) - InterruptSeconds(ReadPlayerSnapshot().interrupts);
    }
    TakeOutputs();
    // A stop first: an output that failed meanwhile (an encoder ended for
    // being stuck) is still said when the outputs close.
    if (StopSignal() != 0) throw StopRequested{};
    if (!outputs_.Error().empty() || !console_error_.empty()) throw OutputFailed{};
    if (!options_.fast) pacer_.PaceTo(machine_.Now());
    if (view_.IsOpen()) {
      // Offered once paced, so the picture appears when its moment has come.
      if (newest_) {
        offered_number_ = newest_->number;
        view_.Frames().Offer(std::move(newest_));
      }
      for (auto& frame : view_.Frames().TakeReturned()) machine_.Vga().GiveBack(std::move(frame));
      if (view_.PauseRequested()) Pause();
      if (view_.StopRequested()) throw StopRequested{};
    } else if (audio_out_.IsOpen() && PollStopRequest()) {
      throw StopRequested{};
    }
    if (show_progress_ && progress_.Due()) ShowProgress();
  }

  // Holds the turn, and with it the machine's clock, while the user keeps the
  // run paused; the sound device waits with what it has queued. The event log
  // says which frame is on screen meanwhile.
  void Pause() {
    audio_out_.Pause(true);
    LogFrameOnScreen("window\tpause", offered_number_);
    const bool resumed = view_.HoldWhilePaused();
    if (resumed) outputs_.LogEvent(machine_.Now(), "window\tresume");
    audio_out_.Pause(false);
    // Without a sound device the host's clock paces: it starts again from here.
    pacer_.Start(machine_.Now());
  }

  // An event line with the frame on screen once the window shows the frame
  // offered last: its number and the virtual time of its retrace.
  void LogFrameOnScreen(const std::string& fields, std::optional<uint64_t> offered) {
    std::optional<ShownFrame> shown;
    if (offered) shown = view_.WaitUntilShown(*offered);
    std::string line = fields;
    if (shown) line += "\t" + std::to_string(shown->number) + "\t" + FormatMilliseconds(shown->time);
    outputs_.LogEvent(machine_.Now(), line);
  }

  // The card's output, then the frames completed since the last turn (each
  // to the outputs; the newest kept for the window). Sound first: the device
  // must not run dry while the frames are written.
  void TakeOutputs() {
    if (platform::Gf1* card = machine_.Gf1()) {
      card_audio_.Drain(*card, machine_.Now());
      const std::vector<int16_t>& sound = card_audio_.LastTaken();
      outputs_.TakeSound(sound.data(), sound.size() / 2);
    }
    platform::Vga& vga = machine_.Vga();
    while (std::unique_ptr<platform::Frame> frame = vga.TakeFrame()) {
      outputs_.TakeFrame(*frame);
      vga.GiveBack(std::move(newest_));
      newest_ = std::move(frame);
    }
  }

  Progress CurrentProgress() const {
    Progress progress;
    if (music_start_ && music_seconds_to_end_)
      progress.total_seconds = *music_start_ + *music_seconds_to_end_;
    // --max-seconds ends it sooner, and is known from the start.
    if (options_.max_seconds) {
      progress.total_seconds =
          std::min(progress.total_seconds.value_or(*options_.max_seconds), *options_.max_seconds);
    }
    // Read free of cost: the turn must not move the machine's clock.
    const PlayerSnapshot player = ReadPlayerSnapshot();
    progress.order = player.order;
    progress.row = player.row;
    progress.virtual_seconds = Seconds(machine_.Now());
    progress.real_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - real_start_).count();
    progress.outputs = outputs_.Written();
    return progress;
  }

  void ShowProgress() {
    if (!console_at_line_start_ && isatty(STDOUT_FILENO)) {
      // The console's line is still open ("Loading music..."): the line
      // waits until it has been quiet a while, then goes below it.
      if (machine_.Now() - last_console_text_ < kQuietConsoleBeforeProgress) return;
      std::fputs("\n", stdout);
      std::fflush(stdout);
      console_at_line_start_ = true;
    }
    progress_.Show(ProgressText(CurrentProgress()));
  }

  void EndProgress() {
    if (!progress_.Shown()) return;
    progress_.End(ProgressText(CurrentProgress()));
    progress_ended_ = true;
  }

  DemoOptions options_;
  platform::Machine machine_;
  DemoOutputs outputs_;
  LiveView view_;
  LiveAudio audio_out_;
  CardAudio card_audio_;
  RealTimePacer pacer_;
  std::unique_ptr<platform::Frame> newest_;  // the newest frame, not yet offered to the window
  std::optional<uint64_t> offered_number_;
  int code_ = 0;
  std::string console_error_;  // why the console text could not be written
  bool stopped_ = false;
  bool failed_ = false;
  bool recording_instead_ = false;
  ProgressLine progress_;
  std::optional<double> music_seconds_to_end_;  // from the song's path
  std::optional<double> music_start_;           // the virtual time the music was first seen playing
  bool show_progress_ = false;
  bool progress_ended_ = false;
  bool console_at_line_start_ = true;
  Picoseconds last_console_text_ = 0;
  std::chrono::steady_clock::time_point real_start_;
};

}  // namespace

int RunDemoSession(const DemoOptions& options) {
  Session session(options);
  return session.Run();
}

}  // namespace host
