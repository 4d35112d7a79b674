#include "host/zwermplay/zwermplay.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/common/live_audio.h"
#include "host/common/live_input.h"
#include "host/common/sound_file.h"
#include "host/files/input_file.h"
#include "host/files/output_file.h"
#include "host/files/run_files.h"
#include "host/signals/stop_signal.h"
#include "host/zwermplay/module_check.h"
#include "host/zwermplay/options.h"
#include "host/zwermplay/render.h"
#include "player/song/module_format.h"

namespace zwermplay {
namespace {

constexpr int kExitUsage = cli::kExitUsage;  // also for what cannot be read or played
constexpr int kExitFailed = 1;
constexpr std::chrono::milliseconds kStatusInterval{50};
constexpr int kLevelBarWidth = 6;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class Program {
 public:
  Program(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}

  int Run(int argc, const char* const* argv) {
    const cli::Parsed<Options> parsed = ParseOptions(argc, argv);
    if (auto reply = cli::ReplyBeforeRun(PlayProgram(), parsed)) return cli::Deliver(*reply, out_, err_);
    options_ = parsed.options;
    std::vector<uint8_t> bytes;
    if (std::string error =
            host::ReadInputFile(options_.module_path, {"module", kLargestModuleBytes}, &bytes);
        !error.empty()) {
      return Fail(kExitUsage, error);
    }
    ModuleInfo info;
    if (std::string why = ReadModuleInfo(bytes, &info); !why.empty()) {
      if (!options_.force) {
        return Fail(kExitUsage,
                    options_.module_path + " is not a module: " + why + " (--force plays it anyway)");
      }
      std::fprintf(err_, "zwermplay: %s does not look like a module (%s); playing it as one\n",
                   options_.module_path.c_str(), why.c_str());
    }
    if (options_.info) {
      std::fputs(FormatModuleInfo(info).c_str(), out_);
      if (!HasOutputOption()) return 0;
    }
    // Without a file or a report to make, the music is for the loudspeaker.
    live_ = !HasOutputOption();
    if (std::string clash = OutputClash(); !clash.empty()) return Fail(kExitUsage, clash);
    if (std::string error = OpenOutputFiles(); !error.empty()) {
      if (host::StopSignal() != 0) return Stopped(std::nullopt);
      return Fail(kExitFailed, error);
    }
    return Render();
  }

 private:
  bool HasOutputOption() const {
    return !options_.wav_path.empty() || !options_.flac_path.empty() || options_.timeline || options_.bench;
  }

  int Stopped(std::optional<double> music_seconds) {
    const int signal = host::StopSignal();
    std::fprintf(err_, "zwermplay: stopped by %s", host::SignalName(signal).c_str());
    if (music_seconds) std::fprintf(err_, " after %.1f s of music", *music_seconds);
    std::fputs("\n", err_);
    // Live playback ends by a stop as by the song's end; a file or report cut
    // short says so in the exit code.
    return live_ ? 0 : host::SignalExitCode(signal);
  }

  int Fail(int code, const std::string& message) {
    EndProgressLine();
    EndStatusLine();
    std::fprintf(err_, "zwermplay: %s\n", message.c_str());
    return code;
  }

  int Render() {
    RenderRequest request;
    request.module_path = options_.module_path;
    request.seconds = options_.seconds;
    request.loops = options_.loops;
    request.on_start = [this](uint32_t rate) { return OpenOutputs(rate); };
    request.files = {&wav_, &flac_};
    if (options_.timeline) {
      request.on_row = [this](const RowStart& r) {
        std::fprintf(out_, "%.1f\t%u\t%u\n", r.milliseconds, r.order, r.row);
      };
    }
    request.stop_requested = [] { return host::StopSignal() != 0; };
    if (live_) {
      request.device = &device_;
      request.stop_requested = [] { return host::PollStopRequest(); };
      if (isatty(fileno(out_)))
        request.on_turn = [this](const PlayPosition& position) { ShowStatus(position); };
    }
    show_progress_ = isatty(fileno(err_)) && !options_.bench && !live_;
    if (show_progress_) {
      progress_clock_ = std::chrono::steady_clock::now();
      request.on_progress = [this](double seconds, uint8_t order, uint8_t row) {
        ShowProgress(seconds, order, row);
      };
    }

    const double cpu_start = CpuSeconds();
    const RenderResult result = RenderSong(request);
    const double cpu_seconds = CpuSeconds() - cpu_start;
    // Ended by itself, the song is heard to its last sample; a stop cuts it off.
    if (result.stopped) {
      device_.Close();
    } else {
      device_.PlayOutAndClose();
    }
    EndProgressLine();
    EndStatusLine();
    std::string error = result.error;
    for (host::SoundFileWriter* writer : {&wav_, &flac_}) {
      if (std::string close_error = writer->Close(); error.empty()) error = close_error;
    }
    if (!error.empty()) return Fail(no_device_ ? kExitUsage : kExitFailed, error);
    if (!result.notice.empty()) std::fprintf(err_, "zwermplay: %s\n", result.notice.c_str());
    if (result.stopped && host::StopSignal() != 0) return Stopped(result.music_seconds);
    if (options_.bench) {
      std::fprintf(
          out_, "%.1f s of music (%llu frames at %u Hz) in %.3f s of CPU: %.0f s of music per CPU second\n",
          result.music_seconds, static_cast<unsigned long long>(result.frames), result.sample_rate,
          cpu_seconds, cpu_seconds > 0 ? result.music_seconds / cpu_seconds : 0.0);
    }
    std::fflush(out_);
    return 0;
  }

  // An output that is the module, or two outputs on one path.
  std::string OutputClash() const {
    host::RunFiles files;
    files.AddInput("the module", options_.module_path);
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

  std::string OpenOutputs(uint32_t rate) {
    using host::SoundFileFormat;
    if (live_) {
      if (std::string e = device_.Open(static_cast<int>(rate)); !e.empty()) {
        no_device_ = true;
        return "no audio device (" + e + ")";
      }
    }
    if (wav_file_.IsOpen()) {
      if (std::string e = wav_.Open(std::move(wav_file_), SoundFileFormat::kWav, static_cast<int>(rate), 2);
          !e.empty()) {
        return e;
      }
    }
    if (flac_file_.IsOpen()) {
      if (std::string e =
              flac_.Open(std::move(flac_file_), SoundFileFormat::kFlac, static_cast<int>(rate), 2);
          !e.empty()) {
        return e;
      }
    }
    return {};
  }

  void ShowProgress(double seconds, uint8_t order, uint8_t row) {
    const auto now = std::chrono::steady_clock::now();
    if (now - progress_clock_ < std::chrono::milliseconds(200)) return;
    progress_clock_ = now;
    std::fprintf(err_, "\rzwermplay: %7.1f s of music, order %3u row %2u", seconds, order, row);
    std::fflush(err_);
    progress_shown_ = true;
  }

  // One line rewritten in place: time, position and a bar per channel.
  void ShowStatus(const PlayPosition& position) {
    const auto now = std::chrono::steady_clock::now();
    if (status_shown_ && now - status_clock_ < kStatusInterval) return;
    status_clock_ = now;
    const int minutes = static_cast<int>(position.music_seconds / 60);
    char head[64];
    std::snprintf(head, sizeof head, "\r%2d:%04.1f  order %3u  row %2u ", minutes,
                  position.music_seconds - minutes * 60, position.order, position.row);
    std::string line = head;
    for (int k = 0; k < position.channels; ++k) {
      // Any sounding volume shows at least one mark.
      const int volume = std::min<int>(position.volumes[k], 63);
      const int marks = (volume * kLevelBarWidth + 62) / 63;
      line += ' ';
      line.append(static_cast<size_t>(marks), '#');
      line.append(static_cast<size_t>(kLevelBarWidth - marks), '.');
    }
    line += "\x1b[K";
    std::fputs(line.c_str(), out_);
    std::fflush(out_);
    status_shown_ = true;
  }

  void EndStatusLine() {
    if (!status_shown_) return;
    std::fputs("\n", out_);
    std::fflush(out_);
    status_shown_ = false;
  }

  void EndProgressLine() {
    if (!progress_shown_) return;
    std::fputs("\n", err_);
    progress_shown_ = false;
  }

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
  bool status_shown_ = false;
  std::chrono::steady_clock::time_point status_clock_;
  bool show_progress_ = false;
  bool progress_shown_ = false;
  std::chrono::steady_clock::time_point progress_clock_;
};

}  // namespace

int RunZwermplay(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
  return Program(out, err).Run(argc, argv);
}

}  // namespace zwermplay
