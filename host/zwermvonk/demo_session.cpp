#include "host/zwermvonk/demo_session.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "demo/main_flow.h"
#include "host/common/sound_file.h"
#include "host/zwermvonk/event_log.h"
#include "host/zwermvonk/png_writer.h"
#include "platform/gf1.h"
#include "platform/machine.h"

extern char** environ;

namespace host {
namespace {

using platform::Picoseconds;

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
  explicit Session(const DemoOptions& options) : options_(options), machine_(Profile(options)) {}

  int Run() {
    if (std::string error = OpenOutputs(); !error.empty()) {
      std::fprintf(stderr, "zwermvonk: %s\n", error.c_str());
      return 2;
    }
    platform::MachineScope scope(machine_);
    machine_.Os().SetEnvironment(HostEnvironment());
    machine_.Terminal().SetSink(&WriteConsole);
    if (options_.max_seconds) {
      machine_.SetTimeLimit(static_cast<Picoseconds>(*options_.max_seconds * platform::kPicosecondsPerSecond));
    }
    // Pixels are composed only for a recording; pacing needs the retrace alone.
    machine_.Video().SetFrameSink([this](const platform::Frame& frame) { OnFrame(frame); },
                                  !options_.frames_directory.empty());
    host_start_ = std::chrono::steady_clock::now();

    int code = 0;
    try {
      code = RunZwermvonk();
    } catch (const platform::ProgramExit& exit) {
      code = exit.code;
    } catch (const platform::TimeLimitReached&) {
      std::fflush(stdout);
      std::fprintf(stderr, "\nzwermvonk: stopped after %g seconds of virtual time (--max-seconds)\n",
                   *options_.max_seconds);
      code = 1;
    }
    DrainAudio();
    if (std::string error = CloseOutputs(); !error.empty()) {
      std::fprintf(stderr, "zwermvonk: %s\n", error.c_str());
      if (code == 0) code = 2;
    }
    return code;
  }

 private:
  static platform::MachineProfile Profile(const DemoOptions& options) {
    platform::MachineProfile profile;
    if (options.heap_kib) profile.heap_budget_bytes = *options.heap_kib * 1024;
    return profile;
  }

  std::string OpenOutputs() {
    if (!options_.frames_directory.empty()) {
      std::error_code error;
      std::filesystem::create_directories(options_.frames_directory, error);
      if (error) return "cannot create " + options_.frames_directory + ": " + error.message();
    }
    if (!options_.wav_file.empty()) {
      if (machine_.Card() == nullptr) return "--wav needs a sound card in the machine";
      // The card plays at the rate its active voices give; the player keeps 14 (44100 Hz).
      const int rate = static_cast<int>(machine_.Card()->OutputRateHz());
      if (std::string error = wav_.Open(options_.wav_file, SoundFileFormat::kWav, rate, 2); !error.empty()) {
        return error;
      }
    }
    if (!options_.events_file.empty()) {
      if (std::string error = events_.Open(options_.events_file); !error.empty()) return error;
      machine_.SetEventSink([this](Picoseconds time, std::string_view fields) { events_.Write(time, fields); });
    }
    return {};
  }

  std::string CloseOutputs() {
    std::string error = frame_error_;
    if (error.empty()) error = audio_error_;
    if (std::string wav_error = wav_.Close(); error.empty()) error = wav_error;
    if (std::string events_error = events_.Close(); error.empty()) error = events_error;
    return error;
  }

  void OnFrame(const platform::Frame& frame) {
    if (frame.graphics && !options_.frames_directory.empty() && frame_error_.empty()) {
      char name[32];
      std::snprintf(name, sizeof name, "frame_%06llu.png", static_cast<unsigned long long>(frames_written_));
      frame_error_ = WriteRgbPng(options_.frames_directory + "/" + name, frame.rgb.data(), platform::kScreenWidth,
                                 platform::kScreenHeight);
      ++frames_written_;
    }
    DrainAudio();
    if (!options_.fast) PaceToRealTime(frame.time);
  }

  // Takes the card's output up to now; kept only when a WAV file is written.
  void DrainAudio() {
    platform::Gf1* card = machine_.Card();
    if (card == nullptr) return;
    card->RenderUpTo(machine_.Now());
    audio_.clear();
    const size_t frames = card->TakeOutput(audio_);
    if (wav_.IsOpen() && frames > 0 && audio_error_.empty()) audio_error_ = wav_.Write(audio_.data(), frames);
  }

  // Lets the machine run while its clock is behind the host's, and sleeps when ahead.
  void PaceToRealTime(Picoseconds virtual_time) {
    const auto due = host_start_ + std::chrono::nanoseconds(virtual_time / 1000);
    std::this_thread::sleep_until(due);
  }

  DemoOptions options_;
  platform::Machine machine_;
  EventLog events_;
  SoundFileWriter wav_;
  std::vector<int16_t> audio_;
  std::string audio_error_;
  std::chrono::steady_clock::time_point host_start_;
  uint64_t frames_written_ = 0;
  std::string frame_error_;
};

}  // namespace

int RunDemoSession(const DemoOptions& options) {
  Session session(options);
  return session.Run();
}

}  // namespace host
