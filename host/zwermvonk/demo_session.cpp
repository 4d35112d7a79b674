#include "host/zwermvonk/demo_session.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/run/demo_run.h"
#include "host/run/run_outputs.h"
#include "host/sdl/live_audio.h"
#include "host/signals/stop_signal.h"
#include "host/window/live_geometry.h"
#include "host/window/live_view.h"
#include "host/zwermvonk/console_front_ends.h"
#include "host/zwermvonk/demo_outputs.h"
#include "host/zwermvonk/demo_terminal.h"
#include "host/zwermvonk/window_front_end.h"
#include "platform/gf1.h"

extern char** environ;

namespace host {
namespace {

std::vector<std::string> HostEnvironment() {
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) entries.emplace_back(*entry);
  return entries;
}

RunSetup SetupFor(const DemoOptions& options) {
  RunSetup setup;
  if (options.heap_kib) setup.profile.heap_budget_bytes = *options.heap_kib * 1024;
  // What the program finds on the machine: the host's environment, and the
  // data folder as its current directory.
  setup.prepare = [folder = options.data_directory](platform::Machine& machine) {
    machine.Dos().SetEnvironment(HostEnvironment());
    machine.Dos().SetCurrentDirectory(folder);
  };
  if (options.max_seconds) {
    setup.time_limit =
        static_cast<platform::Picoseconds>(*options.max_seconds * platform::kPicosecondsPerSecond);
  }
  return setup;
}

// What the run writes: the files, and the console text on standard output,
// whose failure (a full disk or device) ends the run as a file's does.
class SessionOutputs : public RunOutputs {
 public:
  SessionOutputs(DemoOutputs& files, const DemoTerminal& terminal) : files_(files), terminal_(terminal) {}
  bool TakeFrames() const override { return files_.TakeFrames(); }
  void TakeSound(const int16_t* interleaved_stereo, size_t frames) override {
    files_.TakeSound(interleaved_stereo, frames);
  }
  void TakeFrame(const platform::Frame& frame) override { files_.TakeFrame(frame); }
  void TakeClosingScreen(const platform::Frame& frame) override { files_.TakeClosingScreen(frame); }
  std::string Error() const override {
    const std::string error = files_.Error();
    return error.empty() ? terminal_.ConsoleError() : error;
  }

 private:
  DemoOutputs& files_;
  const DemoTerminal& terminal_;
};

class Session {
 public:
  explicit Session(const DemoOptions& options) : options_(options), run_(SetupFor(options)) {
    // Every wait of the program that ends for a stop signal ends for Esc too
    // (an encoder's full queue).
    run_.Control().SetStopNotice([] { RequestStop(); });
    // Ctrl-C, SIGTERM and a closed pipe stop the run in every mode.
    run_.Control().SetStopSource([] { return StopSignal() != 0; });
  }

  int Run() {
    if (std::optional<RunOutcome> refused =
            run_.CheckSong([this](const std::string& line) { terminal_.Say(line); })) {
      return refused->exit_code;
    }
    terminal_.SetRunLength(run_.Preflight().music_seconds_to_end, options_.max_seconds);
    if (std::string error = outputs_.Open(options_, run_.Machine()); !error.empty()) {
      // A stop while an output waited to open (a FIFO nobody reads) is a stop.
      if (StopSignal() != 0) {
        terminal_.Say("stopped by " + SignalName(StopSignal()));
        return 0;
      }
      terminal_.Say(error);
      return kExitOutputFailed;
    }
    std::unique_ptr<DesktopFrontEnd> front_end = options_.headless ? QuietFrontEnd() : LiveFrontEnd();
    SessionOutputs outputs(outputs_, terminal_);
    const RunOutcome outcome = run_.Run(*front_end, &outputs);
    front_end->Close(outcome);
    int code = outcome.exit_code;
    // Whatever ended the run, what was written so far is closed as whole
    // files; only an output that failed is removed.
    if (std::string error = outputs_.Close(); !error.empty()) {
      terminal_.Say(error);
      if (code == 0) code = kExitOutputFailed;
    } else {
      front_end->OutputsClosed();
    }
    if (!terminal_.ConsoleError().empty()) {
      terminal_.SayOnFreshLine("cannot write the console text to standard output: " +
                               terminal_.ConsoleError());
      if (code == 0) code = kExitOutputFailed;
    }
    const bool stopped = outcome.end == RunEnd::kStopped;
    // A reader of the console text that went away ends the run quietly, as a
    // pipeline expects of a program whose output is no longer wanted.
    if (stopped && StopSignal() == SIGPIPE) return kExitBrokenPipe;
    if (stopped && StopSignal() != 0) terminal_.SayOnFreshLine("stopped by " + SignalName(StopSignal()));
    return code;
  }

 private:
  // Long work shows how far it has come.
  std::unique_ptr<DesktopFrontEnd> QuietFrontEnd() {
    terminal_.WantProgress(options_.fast && outputs_.AnyOpen());
    return std::make_unique<NoDeviceFrontEnd>(terminal_, outputs_, options_.max_seconds, options_.fast);
  }

  // The window and the sound device; without them the run goes on without
  // (silent and paced by the host's clock). With neither, it records a video
  // instead, which is something the user can watch.
  std::unique_ptr<DesktopFrontEnd> LiveFrontEnd() {
    ViewSettings settings;
    settings.window = {options_.fullscreen, options_.scale,
                       options_.integer_scaling ? Scaling::kWholeMultiples : Scaling::kSharp};
    std::error_code error_code;
    settings.screenshot_folder = std::filesystem::current_path(error_code);
    const std::string no_window = view_.Open(settings);
    if (no_window.empty() && view_.Scale() < options_.scale && !options_.fullscreen) {
      terminal_.Say("--scale " + std::to_string(options_.scale) + " (" + WindowSize(options_.scale) +
                    ") does not fit the display; the window opens at scale " + std::to_string(view_.Scale()) +
                    " (" + WindowSize(view_.Scale()) + ")");
    }
    std::string no_sound;
    platform::Gf1* card = run_.Machine().Gf1();
    if (!options_.fast && card != nullptr) no_sound = audio_out_.Open(static_cast<int>(card->OutputRateHz()));
    if (!no_window.empty() && !no_sound.empty() && options_.record_file.empty()) {
      return RecordInstead(no_window, no_sound);
    }
    if (!no_window.empty()) terminal_.Say("no display (" + no_window + "): running without a window");
    if (!no_sound.empty()) terminal_.Say("no audio device (" + no_sound + "): running silent");
    terminal_.WantProgress(options_.fast && outputs_.AnyOpen());
    if (view_.IsOpen()) {
      return std::make_unique<WindowFrontEnd>(terminal_, outputs_, options_.max_seconds, options_.fast, view_,
                                              audio_out_, run_.Control());
    }
    if (audio_out_.IsOpen()) {
      return std::make_unique<SoundFrontEnd>(terminal_, outputs_, options_.max_seconds, audio_out_);
    }
    return QuietFrontEnd();
  }

  std::unique_ptr<DesktopFrontEnd> RecordInstead(const std::string& no_window, const std::string& no_sound) {
    const std::string neither = "no display (" + no_window + ") and no audio device (" + no_sound + ")";
    if (std::string error = outputs_.OpenStandInRecording(options_.record_size, run_.Machine());
        !error.empty()) {
      terminal_.Say(neither + ", and no recording instead (" + error + "): running in the console only");
      return QuietFrontEnd();
    }
    terminal_.Say(neither + ": recording the demo as fast as it goes (to " + kStandInRecordingName +
                  ", or the first free name after it)");
    terminal_.WantProgress(outputs_.AnyOpen());
    return std::make_unique<RecordingFrontEnd>(terminal_, outputs_, options_.max_seconds);
  }

  static std::string WindowSize(int scale) {
    return std::to_string(kUnscaledWindowWidth * scale) + "x" + std::to_string(kUnscaledWindowHeight * scale);
  }

  DemoOptions options_;
  DemoRun run_;
  DemoTerminal terminal_;
  DemoOutputs outputs_;
  LiveView view_;
  LiveAudio audio_out_;
};

}  // namespace

int RunDemoSession(const DemoOptions& options) {
  Session session(options);
  return session.Run();
}

}  // namespace host
