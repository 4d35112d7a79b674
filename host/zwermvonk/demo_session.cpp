#include "host/zwermvonk/demo_session.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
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
#include "host/zwermvonk/live_window.h"
#include "host/zwermvonk/png_writer.h"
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

constexpr std::chrono::milliseconds kFastLiveInterval{14};  // the VGA's 70 Hz
constexpr int kExitOutputFailed = 2;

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
    if (std::string error = OpenOutputs(); !error.empty()) {
      std::fprintf(stderr, "zwermvonk: %s\n", error.c_str());
      return 2;
    }
    SystemScope scope(machine_);
    machine_.Dos().SetEnvironment(HostEnvironment());
    machine_.Dos().SetCurrentDirectory(options_.data_directory);
    machine_.Console().SetSink(&WriteConsole);
    if (options_.max_seconds) {
      machine_.SetTimeLimit(
          static_cast<Picoseconds>(*options_.max_seconds * platform::kPicosecondsPerSecond));
    }
    if (!options_.headless) OpenLive();
    // Frames are composed only to be shown or recorded.
    machine_.Vga().SetComposing(window_.IsOpen() || !options_.frames_directory.empty());
    machine_.SetHostTurn([this](uint32_t) { Turn(); });
    pacer_.Start(machine_.Now());

    int code = 0;
    bool stopped = false;
    bool failed = false;
    try {
      code = RunZwermvonk();
    } catch (const platform::ProgramExit& exit) {
      code = exit.code;
    } catch (const platform::TimeLimitReached&) {
      std::fflush(stdout);
      std::fprintf(stderr, "\nzwermvonk: stopped after %g seconds of virtual time (--max-seconds)\n",
                   *options_.max_seconds);
      code = kExitTimeLimit;
    } catch (const StopRequested&) {
      SilenceCard();
      stopped = true;
    } catch (const OutputFailed&) {
      SilenceCard();
      failed = true;
    }
    machine_.SetHostTurn(nullptr);
    TakeOutputs();
    window_.Close();
    // A run that ends by itself lets its last sound be heard; a stop cuts it off.
    if (stopped || failed) {
      audio_out_.Close();
    } else {
      audio_out_.PlayOutAndClose();
    }
    // Whatever ended the run, what was written so far is closed as whole
    // files; only an output that failed is removed.
    if (std::string error = CloseOutputs(); !error.empty()) {
      std::fprintf(stderr, "zwermvonk: %s\n", error.c_str());
      if (code == 0) code = kExitOutputFailed;
    }
    if (stopped && StopSignal() != 0) {
      std::fflush(stdout);
      std::fprintf(stderr, "\nzwermvonk: stopped by %s\n", SignalName(StopSignal()).c_str());
    }
    return code;
  }

 private:
  static platform::MachineProfile Profile(const DemoOptions& options) {
    platform::MachineProfile profile;
    if (options.heap_kib) profile.heap_budget_bytes = *options.heap_kib * 1024;
    return profile;
  }

  // The window and the sound device; without them the run goes on without
  // (headless, or silent and paced by the host's clock).
  void OpenLive() {
    if (std::string error = window_.Open({options_.fullscreen, options_.scale}); !error.empty()) {
      std::fprintf(stderr, "zwermvonk: no display (%s): running without a window\n", error.c_str());
    } else if (window_.Scale() < options_.scale && !options_.fullscreen) {
      std::fprintf(
          stderr,
          "zwermvonk: --scale %d (%dx%d) does not fit the display; the window opens at scale %d (%dx%d)\n",
          options_.scale, kUnscaledWindowWidth * options_.scale, kUnscaledWindowHeight * options_.scale,
          window_.Scale(), kUnscaledWindowWidth * window_.Scale(), kUnscaledWindowHeight * window_.Scale());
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
    if ((window_.IsOpen() || audio_out_.IsOpen()) && LiveTurnDue()) {
      // Shown once paced, so the picture appears when its moment has come.
      if (window_.IsOpen() && newest_unshown_) window_.Show(*newest_);
      newest_unshown_ = false;
      if (PollStopRequest()) throw StopRequested{};
    }
  }

  // The card's output, then the frames completed since the last turn (each
  // graphics frame to --frames; the newest kept for the window). Sound first:
  // the device must not run dry while the frames are written.
  void TakeOutputs() {
    if (platform::Gf1* card = machine_.Gf1()) card_audio_.Drain(*card, machine_.Now());
    platform::Vga& vga = machine_.Vga();
    while (std::unique_ptr<platform::Frame> frame = vga.TakeFrame()) {
      WriteFrame(*frame);
      vga.GiveBack(std::move(newest_));
      newest_ = std::move(frame);
      newest_unshown_ = true;
    }
  }

  void WriteFrame(const platform::Frame& frame) {
    if (!frame.graphics || options_.frames_directory.empty() || !frame_error_.empty()) return;
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06llu.png", static_cast<unsigned long long>(frames_written_));
    frame_error_ = WriteRgbPng(options_.frames_directory + "/" + name, frame.rgb.data(),
                               platform::kScreenWidth, platform::kScreenHeight);
    ++frames_written_;
  }

  // Showing the newest frame and looking for the user: at every turn in real
  // time; running fast, no more often than the monitor would have shown
  // frames in the same host time, as presenting costs far more than the run.
  bool LiveTurnDue() {
    if (!options_.fast) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_live_turn_ < kFastLiveInterval) return false;
    last_live_turn_ = now;
    return true;
  }

  DemoOptions options_;
  platform::Machine machine_;
  EventLog events_;
  SoundFileWriter wav_;
  LiveWindow window_;
  LiveAudio audio_out_;
  CardAudio card_audio_;
  RealTimePacer pacer_;
  std::unique_ptr<platform::Frame> newest_;
  bool newest_unshown_ = false;
  std::chrono::steady_clock::time_point last_live_turn_;
  uint64_t frames_written_ = 0;
  std::string frame_error_;
};

}  // namespace

int RunDemoSession(const DemoOptions& options) {
  Session session(options);
  return session.Run();
}

}  // namespace host
