#include "host/zwermvonk/demo_session.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "demo/main_flow.h"
#include "host/common/card_audio.h"
#include "host/common/live_audio.h"
#include "host/common/live_input.h"
#include "host/common/real_time_pacer.h"
#include "host/common/sound_file.h"
#include "host/files/output_file.h"
#include "host/files/run_files.h"
#include "host/signals/stop_signal.h"
#include "host/zwermvonk/event_log.h"
#include "host/zwermvonk/live_geometry.h"
#include "host/zwermvonk/live_view.h"
#include "host/zwermvonk/png_writer.h"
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

std::vector<std::string> HostEnvironment() {
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) entries.emplace_back(*entry);
  return entries;
}

void WriteConsole(platform::ConsoleStream stream, std::string_view utf8, bool clear_screen) {
  if (clear_screen) {
    // As the mode change cleared the PC's screen; a pipe or file gets nothing for it.
    if (isatty(STDOUT_FILENO)) std::fputs("\x1b[2J\x1b[H", stdout);
    std::fflush(stdout);
    return;
  }
  std::FILE* out = stream == platform::ConsoleStream::kError ? stderr : stdout;
  if (out == stderr) std::fflush(stdout);
  std::fwrite(utf8.data(), 1, utf8.size(), out);
  std::fflush(out);
}

class Session {
 public:
  explicit Session(const DemoOptions& options)
      : options_(options), machine_(Profile(options)), pacer_(audio_out_) {
    card_audio_.SetDevice(&audio_out_);
  }

  int Run() {
    const PreflightReport preflight =
        CheckBeforeRun(machine_.Profile(), [this](platform::Machine& machine) { Prepare(machine); });
    for (const std::string& notice : preflight.notices)
      std::fprintf(stderr, "zwermvonk: %s\n", notice.c_str());
    if (!preflight.error.empty()) {
      std::fprintf(stderr, "zwermvonk: %s\n", preflight.error.c_str());
      return kExitSongNeverMeetsTheScenes;
    }
    if (std::string error = OpenOutputs(); !error.empty()) {
      std::fprintf(stderr, "zwermvonk: %s\n", error.c_str());
      return 2;
    }
    Prepare(machine_);
    machine_.Console().SetSink(&WriteConsole);
    if (options_.max_seconds) {
      machine_.SetTimeLimit(
          static_cast<Picoseconds>(*options_.max_seconds * platform::kPicosecondsPerSecond));
    }
    if (!options_.headless) OpenLive();
    // Frames are composed only to be shown or recorded.
    machine_.Vga().SetComposing(view_.IsOpen() || !options_.frames_directory.empty());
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
    if (std::string error = CloseOutputs(); !error.empty()) {
      std::fprintf(stderr, "zwermvonk: %s\n", error.c_str());
      if (code_ == 0) code_ = kExitOutputFailed;
    }
    if (stopped_ && StopSignal() != 0) {
      std::fflush(stdout);
      std::fprintf(stderr, "\nzwermvonk: stopped by %s\n", SignalName(StopSignal()).c_str());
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
    bool ended_by_itself = false;
    try {
      code_ = RunZwermvonk();
      ended_by_itself = true;
    } catch (const platform::ProgramExit& exit) {
      code_ = exit.code;
      ended_by_itself = true;
    } catch (const platform::TimeLimitReached&) {
      std::fflush(stdout);
      std::fprintf(stderr, "\nzwermvonk: stopped after %g seconds of virtual time (--max-seconds)\n",
                   *options_.max_seconds);
      code_ = kExitTimeLimit;
    } catch (const StopRequested&) {
      SilenceCard();
      stopped_ = true;
    } catch (const OutputFailed&) {
      SilenceCard();
      failed_ = true;
    }
    machine_.SetHostTurn(nullptr);
    TakeOutputs();
    if (ended_by_itself && machine_.Vga().Composing()) {
      auto closing = std::make_unique<platform::Frame>(machine_.Vga().ScreenNow());
      WriteFrame(*closing);
      if (view_.IsOpen()) {
        const uint64_t number = closing->number;
        view_.Frames().Offer(std::move(closing));
        LogFrameOnScreen("window\tclosing", number);
      }
    }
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

  // The window and the sound device; without them the run goes on without
  // (headless, or silent and paced by the host's clock).
  void OpenLive() {
    ViewSettings settings;
    settings.window = {options_.fullscreen, options_.scale};
    std::error_code error_code;
    settings.screenshot_folder = std::filesystem::current_path(error_code);
    if (std::string error = view_.Open(settings); !error.empty()) {
      std::fprintf(stderr, "zwermvonk: no display (%s): running without a window\n", error.c_str());
    } else if (view_.Scale() < options_.scale && !options_.fullscreen) {
      std::fprintf(
          stderr,
          "zwermvonk: --scale %d (%dx%d) does not fit the display; the window opens at scale %d (%dx%d)\n",
          options_.scale, kUnscaledWindowWidth * options_.scale, kUnscaledWindowHeight * options_.scale,
          view_.Scale(), kUnscaledWindowWidth * view_.Scale(), kUnscaledWindowHeight * view_.Scale());
    }
    if (options_.fast || machine_.Gf1() == nullptr) return;
    const int rate = static_cast<int>(machine_.Gf1()->OutputRateHz());
    if (std::string error = audio_out_.Open(rate); !error.empty()) {
      std::fprintf(stderr, "zwermvonk: no audio device (%s): running silent\n", error.c_str());
    }
  }

  // After a stop, still on the machine: the player lets go of the timer and
  // the card is reset, so nothing is left sounding. The host takes no more
  // turns, so nothing interrupts that.
  void SilenceCard() {
    machine_.SetHostTurn(nullptr);
    machine_.Vga().SetComposing(false);
    machine_.SetTimeLimit(platform::kNever);
    StopMusic();
    ResetGus();
  }

  // Every output is opened (its folder tried) before the run; one that is a
  // data file, or that another output writes too, is refused.
  std::string OpenOutputs() {
    RunFiles files;
    for (const char* data : {"kobaltje.mod", "kobaltje.gfx"}) {
      files.AddInput("the data file", (std::filesystem::path(options_.data_directory) / data).string());
    }
    if (!options_.frames_directory.empty()) files.AddOutput("--frames", options_.frames_directory);
    if (!options_.wav_file.empty()) files.AddOutput("--wav", options_.wav_file);
    if (!options_.events_file.empty()) files.AddOutput("--events", options_.events_file);
    if (std::string clash = files.Clash(); !clash.empty()) return clash;
    if (!options_.frames_directory.empty()) {
      std::error_code error;
      std::filesystem::create_directories(options_.frames_directory, error);
      if (error) return "cannot create " + options_.frames_directory + ": " + error.message();
      if (std::string problem = CheckOutputFolder(options_.frames_directory); !problem.empty())
        return problem;
    }
    if (!options_.wav_file.empty()) {
      if (machine_.Gf1() == nullptr) return "--wav needs a sound card in the machine";
      // The card plays at the rate its active voices give; the player keeps 14 (44100 Hz).
      const int rate = static_cast<int>(machine_.Gf1()->OutputRateHz());
      if (std::string error = wav_.Open(options_.wav_file, SoundFileFormat::kWav, rate, 2); !error.empty()) {
        return error;
      }
      card_audio_.AddFile(&wav_);
    }
    if (!options_.events_file.empty()) {
      if (std::string error = events_.Open(options_.events_file); !error.empty()) return error;
      machine_.SetEventSink(
          [this](Picoseconds time, std::string_view fields) { events_.Write(time, fields); });
    }
    return {};
  }

  // The first output's failure, empty while they all work.
  std::string OutputError() const {
    if (!frame_error_.empty()) return frame_error_;
    if (!card_audio_.Error().empty()) return card_audio_.Error();
    return events_.Error();
  }

  std::string CloseOutputs() {
    std::string error = OutputError();
    if (std::string wav_error = wav_.Close(); error.empty()) error = wav_error;
    if (std::string events_error = events_.Close(); error.empty()) error = events_error;
    return error;
  }

  // The host's turn: the outputs, then real time, then the window and the user.
  // A failed output or a stop signal ends the run here, in every mode.
  void Turn() {
    TakeOutputs();
    if (!OutputError().empty()) throw OutputFailed{};
    if (StopSignal() != 0) throw StopRequested{};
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
  }

  // Holds the turn, and with it the machine's clock, while the user keeps the
  // run paused; the sound device waits with what it has queued. The event log
  // says which frame is on screen meanwhile.
  void Pause() {
    audio_out_.Pause(true);
    LogFrameOnScreen("window\tpause", offered_number_);
    const bool resumed = view_.HoldWhilePaused();
    if (resumed) events_.Write(machine_.Now(), "window\tresume");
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
    events_.Write(machine_.Now(), line);
  }

  // The card's output, then the frames completed since the last turn (each
  // to --frames; the newest kept for the window). Sound first: the device
  // must not run dry while the frames are written.
  void TakeOutputs() {
    if (platform::Gf1* card = machine_.Gf1()) card_audio_.Drain(*card, machine_.Now());
    platform::Vga& vga = machine_.Vga();
    while (std::unique_ptr<platform::Frame> frame = vga.TakeFrame()) {
      WriteFrame(*frame);
      vga.GiveBack(std::move(newest_));
      newest_ = std::move(frame);
    }
  }

  // --frames: every frame, named by its number; text frames at 720x400.
  void WriteFrame(const platform::Frame& frame) {
    if (options_.frames_directory.empty() || !frame_error_.empty()) return;
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06llu.png", static_cast<unsigned long long>(frame.number));
    frame_error_ =
        WriteRgbPng(options_.frames_directory + "/" + name, frame.rgb.data(), frame.width, frame.height);
  }

  DemoOptions options_;
  platform::Machine machine_;
  EventLog events_;
  SoundFileWriter wav_;
  LiveView view_;
  LiveAudio audio_out_;
  CardAudio card_audio_;
  RealTimePacer pacer_;
  std::unique_ptr<platform::Frame> newest_;  // the newest frame, not yet offered to the window
  std::optional<uint64_t> offered_number_;
  std::string frame_error_;
  int code_ = 0;
  bool stopped_ = false;
  bool failed_ = false;
};

}  // namespace

int RunDemoSession(const DemoOptions& options) {
  Session session(options);
  return session.Run();
}

}  // namespace host
