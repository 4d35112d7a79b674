#include "host/zwermplay/zwermplay.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/files/input_file.h"
#include "host/files/output_file.h"
#include "host/files/printable_text.h"
#include "host/files/run_files.h"
#include "host/sdl/live_audio.h"
#include "host/signals/stop_signal.h"
#include "host/sound/sound_file.h"
#include "host/terminal/progress_line.h"
#include "host/terminal/progress_report.h"
#include "host/zwermplay/live_controls.h"
#include "host/zwermplay/module_check.h"
#include "host/zwermplay/options.h"
#include "host/zwermplay/render.h"
#include "host/zwermplay/status_line.h"
#include "host/zwermplay/unplayed_effects.h"
#include "player/song/module_format.h"

namespace zwermplay {
namespace {

constexpr int kExitUsage = cli::kExitUsage;  // also for what cannot be read or played
constexpr int kExitFailed = kExitOutputFailed;

// Processor time of the whole process, all its threads together, so time spent waiting does not
// count in the --bench figure.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class Program {
 public:
  Program(std::FILE* out, std::FILE* err) : out_(out), err_(err), progress_(err) {}

  int Run(int argc, const char* const* argv) {
    const cli::Parsed<Options> parsed = ParseOptions(argc, argv);
    if (auto reply = cli::ReplyBeforeRun(PlayProgram(), parsed)) return cli::Deliver(*reply, out_, err_);
    options_ = parsed.options;
    // Without a file or a report to make, the music is for the loudspeaker.
    live_ = !HasOutputOption();
    const std::vector<std::string>& modules = options_.module_paths;
    // Each module in turn; one that cannot be played is reported and passed
    // over, and the first failure gives the exit code.
    int exit_code = 0;
    bool first = true;
    for (size_t i = 0; i < modules.size();) {
      if (modules.size() > 1) {
        std::fprintf(out_, "%s==> %s <==\n", first ? "" : "\n", host::PrintableText(modules[i]).c_str());
        std::fflush(out_);
      }
      first = false;
      const Outcome outcome = PlayModule(modules[i]);
      if (exit_code == 0) exit_code = outcome.exit_code;
      if (outcome.ends_all) break;
      // The listener's previous module from the first one plays that again.
      i = outcome.step < 0 ? (i == 0 ? 0 : i - 1) : i + 1;
    }
    return exit_code;
  }

 private:
  struct Outcome {
    int exit_code;
    bool ends_all;  // a stop, or a failure that the next module would meet as well
    int step = 1;   // to the module after it, or (-1) the one before, as the listener asked
  };

  Outcome PlayModule(const std::string& path) {
    module_path_ = path;
    std::vector<uint8_t> bytes;
    if (std::string error = host::ReadInputFile(path, {"module", kLargestModuleBytes}, &bytes);
        !error.empty()) {
      return {Fail(kExitUsage, error), false};
    }
    ModuleInfo info;
    if (std::string why = ReadModuleInfo(bytes, &info); !why.empty()) {
      if (!options_.force) {
        return {Fail(kExitUsage, path + " is not a module: " + why + " (--force plays it anyway)"), false};
      }
      std::fprintf(err_, "zwermplay: %s does not look like a module (%s); playing it as one\n",
                   host::PrintableText(path).c_str(), why.c_str());
    }
    // What --force cannot help: the file read as a module has no song.
    if (info.song_length == 0) {
      return {Fail(kExitUsage, path + ": read as a module, it has no orders: nothing to play"), false};
    }
    if (options_.start_order >= info.song_length) {
      return {Fail(kExitUsage, "--start " + std::to_string(options_.start_order) + ": the song has " +
                                   std::to_string(info.song_length) + " orders, 0 to " +
                                   std::to_string(info.song_length - 1)),
              false};
    }
    const std::vector<std::string> effect_notes = DescribeUnplayedEffects(FindUnplayedEffects(bytes, info));
    if (options_.info) {
      const SongPlanResult plan = PlanSong(BaseRequest());
      const std::string duration =
          plan.error.empty() ? DescribeRunLength(plan.planned_seconds) : "unknown (" + plan.error + ")";
      std::fputs(FormatModuleInfo(info, duration, effect_notes).c_str(), out_);
      if (!HasOutputOption()) return {0, false};
    }
    if (live_) {
      summary_ = FormatSummary(info);
      summary_notes_ = effect_notes;
      StatusInfo song;
      song.title = info.title;
      song.song_length = info.song_length;
      // The program's standard output stream (host::StandardOutput) has no
      // descriptor of its own: it writes to 1.
      const int descriptor = fileno(out_) >= 0 ? fileno(out_) : STDOUT_FILENO;
      // The listener's volume and channels go on to the next module.
      const int volume = live_controls_ ? live_controls_->VolumePercent() : options_.volume_percent;
      const uint32_t silenced =
          live_controls_ ? live_controls_->SilencedChannels() : options_.SilencedChannels();
      live_controls_.emplace(out_, descriptor, song, volume, silenced);
    }
    if (std::string clash = OutputClash(); !clash.empty()) return {Fail(kExitUsage, clash), true};
    if (std::string error = OpenOutputFiles(); !error.empty()) {
      if (host::StopSignal() != 0) return {Stopped(std::nullopt), true};
      return {Fail(kExitFailed, error), true};
    }
    return Render();
  }

  bool HasOutputOption() const {
    return !options_.wav_path.empty() || !options_.flac_path.empty() || options_.timeline || options_.bench;
  }

  int Stopped(std::optional<double> music_seconds) {
    const int signal = host::StopSignal();
    // The reader went away: nothing to say, and the code a pipeline expects.
    if (!host::AnnouncedStop(signal)) return host::SignalExitCode(signal);
    std::fprintf(err_, "zwermplay: stopped by %s", host::SignalName(signal).c_str());
    if (music_seconds) std::fprintf(err_, " after %.1f s of music", *music_seconds);
    std::fputs("\n", err_);
    // Live playback ends by a stop as by the song's end; a file or report cut
    // short says so in the exit code.
    return live_ ? 0 : host::SignalExitCode(signal);
  }

  int Fail(int code, const std::string& message) {
    EndProgressLine();
    if (live_controls_) live_controls_->EndStatusLine();
    std::fprintf(err_, "zwermplay: %s\n", host::PrintableText(message).c_str());
    return code;
  }

  // The song and the run asked for, without outputs.
  RenderRequest BaseRequest() const {
    RenderRequest request;
    request.module_path = module_path_;
    request.seconds = options_.seconds;
    request.loops = options_.loops;
    request.start_order = options_.start_order;
    request.endless = options_.loop;
    request.volume_percent = options_.volume_percent;
    request.silenced_channels = options_.SilencedChannels();
    return request;
  }

  // "2:25.918 (once through)", or what ends a song that never comes back.
  std::string DescribeRunLength(std::optional<double> planned) const {
    if (!planned && options_.loop) return "until stopped (--loop)";
    if (!planned) {
      return "none: the song never again starts a pattern at an order it has played (a run stops after " +
             std::to_string(static_cast<int>(kLongestSongSeconds / 60)) + " minutes)";
    }
    std::string text = FormatTime(*planned, 3);
    if (options_.seconds && *planned == *options_.seconds) {
      text += " (--seconds)";
    } else if (options_.loops && *options_.loops > 1) {
      text += " (" + std::to_string(*options_.loops) + " times through)";
    } else {
      text += " (once through)";
    }
    if (options_.start_order != 0) text += " from order " + std::to_string(options_.start_order);
    return text;
  }

  Outcome Render() {
    RenderRequest request = BaseRequest();
    request.on_start = [this](const RenderStart& start) { return OpenOutputs(start); };
    request.files = {&wav_, &flac_};
    if (options_.timeline) {
      request.on_row = [this](const RowStart& r) {
        std::fprintf(out_, "%.1f\t%u\t%u\n", r.milliseconds, r.order, r.row);
      };
    }
    if (live_) {
      // The listener's keys, the window system's quit and a stop signal.
      request.device = &device_;
      request.volume_percent = live_controls_->VolumePercent();
      request.silenced_channels = live_controls_->SilencedChannels();
      request.on_turn = [this](const PlayPosition& position) { return live_controls_->OnTurn(position); };
    } else {
      // A report that can no longer be written ends the run as well.
      request.stop_requested = [this] { return host::StopSignal() != 0 || std::ferror(out_) != 0; };
    }
    if (progress_.Enabled() && !options_.bench && !live_) {
      progress_.Start();
      request.on_progress = [this](double seconds, uint8_t order, uint8_t row) {
        ShowProgress(seconds, order, row);
      };
    }

    const double cpu_start = CpuSeconds();
    const RenderResult result = RenderSong(request);
    const double cpu_seconds = CpuSeconds() - cpu_start;
    if (live_controls_) live_controls_->GiveKeysBack();
    // Ended by itself, the song is heard to its last sample; a stop cuts it off.
    if (result.stopped) {
      device_.Close();
    } else {
      device_.PlayOutAndClose();
    }
    EndProgressLine();
    if (live_controls_) live_controls_->EndStatusLine();
    std::string error = result.error;
    for (host::SoundFileWriter* writer : {&wav_, &flac_}) {
      if (std::string close_error = writer->Close(); error.empty()) error = close_error;
    }
    // A stop is a stop, whatever it made fail: a closed pipe, or a write it
    // ended that waited for a stalled reader (a FLAC into a FIFO).
    if (!error.empty() && host::StopSignal() != 0) return {Stopped(result.music_seconds), true};
    // Without a device no module can play; a file that failed is the only one.
    if (!error.empty()) return {Fail(no_device_ ? kExitUsage : kExitFailed, error), no_device_ || !live_};
    if (!result.notice.empty()) std::fprintf(err_, "zwermplay: %s\n", result.notice.c_str());
    if (result.stopped && host::StopSignal() != 0) return {Stopped(result.music_seconds), true};
    if (options_.bench) {
      std::fprintf(
          out_, "%.1f s of music (%llu frames at %u Hz) in %.3f s of CPU: %.0f s of music per CPU second\n",
          result.music_seconds, static_cast<unsigned long long>(result.frames), result.sample_rate,
          cpu_seconds, cpu_seconds > 0 ? result.music_seconds / cpu_seconds : 0.0);
    }
    std::fflush(out_);
    // A stop that asked for another module is no quit.
    const std::optional<int> step = live_controls_ ? live_controls_->TakeModuleStep() : std::nullopt;
    if (result.stopped && step) return {0, false, *step};
    return {0, result.stopped};
  }

  // An output that is the module, or two outputs on one path.
  std::string OutputClash() const {
    host::RunFiles files;
    files.AddInput("the module", module_path_);
    if (!options_.wav_path.empty()) files.AddOutput("--wav", options_.wav_path);
    if (!options_.flac_path.empty()) files.AddOutput("--flac", options_.flac_path);
    return files.Clash();
  }

  // The files exist (under temporary names) before any work, so a folder
  // that cannot take them is found at once.
  std::string OpenOutputFiles() {
    for (auto [path, file] :
         {std::pair{&options_.wav_path, &wav_file_}, {&options_.flac_path, &flac_file_}}) {
      if (path->empty()) continue;
      if (std::string error = file->Open(*path); !error.empty()) return error;
    }
    return {};
  }

  std::string OpenOutputs(const RenderStart& start) {
    using host::SoundFileFormat;
    const int rate = static_cast<int>(start.sample_rate);
    // A file's run always ends: where planned, or at the cap.
    run_seconds_ = start.planned_seconds.value_or(kLongestSongSeconds);
    if (live_) {
      if (std::string e = device_.Open(rate); !e.empty()) {
        no_device_ = true;
        return "no audio device (" + e + ")";
      }
      std::fprintf(out_, "%s, %s\n", summary_.c_str(),
                   start.planned_seconds ? FormatTime(*start.planned_seconds, 3).c_str() : "until stopped");
      for (const std::string& note : summary_notes_) std::fprintf(out_, "  %s\n", note.c_str());
      std::fflush(out_);
      live_controls_->TakeKeys();
    }
    if (wav_file_.IsOpen()) {
      // Refused before any work rather than failing hours into it.
      const double seconds = start.planned_seconds.value_or(kLongestSongSeconds);
      const auto frames = static_cast<uint64_t>(std::ceil(seconds * start.sample_rate));
      if (host::WavFileBytes(frames, 2) > host::kLargestWavBytes) {
        return "--wav " + options_.wav_path + ": " + FormatTime(seconds, 0) + " of music make " +
               host::ByteCount(host::WavFileBytes(frames, 2)) +
               ", more than the 4 GiB a WAV file can hold (--flac can; --seconds asks for less)";
      }
      if (std::string e = wav_.Open(std::move(wav_file_), SoundFileFormat::kWav, rate, 2); !e.empty()) {
        return e;
      }
    }
    if (flac_file_.IsOpen()) {
      if (std::string e = flac_.Open(std::move(flac_file_), SoundFileFormat::kFlac, rate, 2); !e.empty()) {
        return e;
      }
    }
    return {};
  }

  void ShowProgress(double seconds, uint8_t order, uint8_t row) {
    if (!progress_.Due()) return;
    host::Progress progress;
    progress.order = order;
    progress.row = row;
    progress.virtual_seconds = seconds;
    progress.total_seconds = run_seconds_;
    if (wav_.IsOpen()) progress.outputs = "WAV " + host::ByteCount(wav_.FileBytes());
    if (flac_.IsOpen()) {
      progress.outputs +=
          (progress.outputs.empty() ? "FLAC " : " | FLAC ") + host::ByteCount(flac_.FileBytes());
    }
    progress_.Show(progress);
  }

  void EndProgressLine() { progress_.End(); }

  std::FILE* out_;
  std::FILE* err_;
  Options options_;
  host::OutputFile wav_file_;  // until the sample rate is known
  host::OutputFile flac_file_;
  host::SoundFileWriter wav_;
  host::SoundFileWriter flac_;
  host::LiveAudio device_;
  bool live_ = false;
  bool no_device_ = false;
  std::optional<LiveControls> live_controls_;
  std::string module_path_;  // the one playing
  double run_seconds_ = 0;   // its run's length
  std::string summary_;
  std::vector<std::string> summary_notes_;  // what the song uses that this player does not play
  host::ProgressReport progress_;
};

}  // namespace

int RunZwermplay(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
  return Program(out, err).Run(argc, argv);
}

}  // namespace zwermplay
