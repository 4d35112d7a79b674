// The built program's live path, on SDL's dummy window and sound drivers:
// it runs, paces itself to the sound device or the host's clock, stops cleanly
// when asked, and makes exactly what a headless recording makes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/host/zwermvonk/test_files.h"

namespace {

using zwermvonk_tests::ReadFile;
using zwermvonk_tests::TestDirectory;
namespace fs = std::filesystem;
using Environment = std::vector<std::pair<std::string, std::string>>;

constexpr const char* kBinDir = ZV_BIN_DIR;
const Environment kDummyDrivers = {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
const std::string kStartupLog =
    "Zwermvonk by Quillworks\n\nResetting Gus...Ok\nLoading music...Done\nLoading graphics.Ready\nRunning...";

const std::string kTimeLimitMessage = "zwermvonk: stopped after 3 seconds of virtual time (--max-seconds)";

struct ProgramRun {
  int exit_code = -1;
  std::string out;
  std::string err;
  // Host time to the moment the time limit was reported: the machine's time
  // was up then, before the last queued sound had been played out.
  std::optional<double> seconds_to_time_limit;
};

// Runs zwermvonk in the programs' folder with the given environment added.
// With interrupt_after set, sends SIGINT that long after the start-up log
// has been printed in full.
ProgramRun RunZwermvonk(const std::vector<std::string>& args, const Environment& environment,
                        const TestDirectory& dir,
                        std::optional<std::chrono::milliseconds> interrupt_after = std::nullopt) {
  const fs::path out_path = dir / "stdout";
  const fs::path err_path = dir / "stderr";
  const auto start = std::chrono::steady_clock::now();
  auto seconds_since_start = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0) _exit(126);
    if (chdir(kBinDir) != 0) _exit(126);
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>("./zwermvonk")};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv("./zwermvonk", argv.data());
    _exit(127);
  }
  ProgramRun run;
  if (pid < 0) return run;
  std::optional<std::chrono::steady_clock::time_point> interrupt_at;
  int status = 0;
  auto look_for_time_limit = [&] {
    if (!run.seconds_to_time_limit && ReadFile(err_path).find(kTimeLimitMessage) != std::string::npos) {
      run.seconds_to_time_limit = seconds_since_start();
    }
  };
  while (waitpid(pid, &status, WNOHANG) == 0) {
    const auto now = std::chrono::steady_clock::now();
    if (interrupt_after && !interrupt_at && ReadFile(out_path) == kStartupLog)
      interrupt_at = now + *interrupt_after;
    if (interrupt_at && now >= *interrupt_at) {
      kill(pid, SIGINT);
      interrupt_after.reset();
      interrupt_at.reset();
    }
    look_for_time_limit();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  look_for_time_limit();  // a run with nothing to play out ends as it reports
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadFile(out_path);
  run.err = ReadFile(err_path);
  return run;
}

// The interleaved samples of a 16-bit WAV file's data chunk.
std::vector<int16_t> WavSamples(const fs::path& path) {
  const std::string bytes = ReadFile(path);
  std::vector<int16_t> samples;
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
    return samples;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    uint32_t size = 0;
    std::memcpy(&size, bytes.data() + at + 4, 4);
    if (bytes.compare(at, 4, "data") == 0) {
      samples.resize(std::min<size_t>(size, bytes.size() - at - 8) / 2);
      std::memcpy(samples.data(), bytes.data() + at + 8, samples.size() * 2);
      return samples;
    }
    at += 8 + size + (size & 1);
  }
  return samples;
}

TEST(LiveProgram, PacesToTheSoundDeviceAndRecordsWhatAFastHeadlessRunRecords) {
  const TestDirectory dir;
  const ProgramRun live =
      RunZwermvonk({"--max-seconds", "3", "--wav", (dir / "live.wav").string(), "--events",
                    (dir / "live.events").string(), "--frames", (dir / "live_frames").string()},
                   kDummyDrivers, dir);
  const ProgramRun recording =
      RunZwermvonk({"--headless", "--fast", "--max-seconds", "3", "--wav", (dir / "fast.wav").string(),
                    "--events", (dir / "fast.events").string(), "--frames", (dir / "fast_frames").string()},
                   {}, dir);

  EXPECT_EQ(live.exit_code, 124) << "the time limit's own code";
  EXPECT_EQ(live.err, "\n" + kTimeLimitMessage + "\n") << "no complaint about the dummy display or sound";
  EXPECT_EQ(live.out, kStartupLog);
  // Three seconds of the machine's time took about as long on the host: the
  // pacer held it to the device, which plays the queue in real time.
  ASSERT_TRUE(live.seconds_to_time_limit);
  EXPECT_GE(*live.seconds_to_time_limit, 2.5);

  ASSERT_EQ(recording.exit_code, 124);
  EXPECT_EQ(live.out, recording.out);
  const std::string live_wav = ReadFile(dir / "live.wav");
  EXPECT_GT(live_wav.size(), 3u * 44100 * 4);
  EXPECT_TRUE(live_wav == ReadFile(dir / "fast.wav")) << "the sound differs";
  EXPECT_EQ(ReadFile(dir / "live.events"), ReadFile(dir / "fast.events"));
  size_t frames = 0;
  for (const auto& entry : fs::directory_iterator(dir / "fast_frames")) {
    ++frames;
    const fs::path live_frame = dir / "live_frames" / entry.path().filename();
    ASSERT_TRUE(ReadFile(live_frame) == ReadFile(entry.path())) << live_frame << " differs";
  }
  EXPECT_GT(frames, 100u);
  EXPECT_EQ(frames, static_cast<size_t>(std::distance(fs::directory_iterator(dir / "live_frames"), {})));
}

TEST(LiveProgram, WithoutADisplayOrASoundDeviceItSaysSoOnceAndStillRunsInRealTime) {
  struct Case {
    const char* video_driver;
    const char* audio_driver;
    const char* message_start;  // SDL's reason follows in brackets
    const char* message_end;
  };
  const Case cases[] = {
      {"dummy", "no-such-driver", "zwermvonk: no audio device (", "): running silent\n"},
      {"no-such-driver", "dummy", "zwermvonk: no display (", "): running without a window\n"},
  };
  for (const Case& c : cases) {
    const TestDirectory dir;
    const ProgramRun run =
        RunZwermvonk({"--max-seconds", "3"},
                     {{"SDL_VIDEODRIVER", c.video_driver}, {"SDL_AUDIODRIVER", c.audio_driver}}, dir);
    EXPECT_EQ(run.exit_code, 124) << c.message_start;
    const std::string tail = c.message_end + ("\n" + kTimeLimitMessage + "\n");
    EXPECT_EQ(run.err.rfind(c.message_start, 0), 0u) << run.err;
    EXPECT_TRUE(run.err.size() > tail.size() && run.err.ends_with(tail)) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.find(c.message_end) + std::strlen(c.message_end) - 1)
        << "said once, on one line: " << run.err;
    EXPECT_EQ(run.out, kStartupLog);
    ASSERT_TRUE(run.seconds_to_time_limit) << c.message_start;
    EXPECT_GE(*run.seconds_to_time_limit, 2.5) << c.message_start;
  }
}

TEST(LiveProgram, ScaleLargerThanTheDisplayIsClampedAndSaysSo) {
  // SDL's dummy display is 1024x768.
  const TestDirectory dir;
  const ProgramRun run = RunZwermvonk({"--scale=16", "--max-seconds", "0.5"}, kDummyDrivers, dir);
  EXPECT_EQ(run.exit_code, 124);
  EXPECT_EQ(
      run.err.substr(0, run.err.find('\n')),
      "zwermvonk: --scale 16 (5120x3840) does not fit the display; the window opens at scale 3 (960x720)");
}

// With the window open, or only the sound device: SDL turns the signal into a
// quit, the same stop as closing the window.
TEST(LiveProgram, AnInterruptStopsTheMusicSilencesTheCardAndEndsCleanly) {
  for (const char* video_driver : {"dummy", "no-such-driver"}) {
    const TestDirectory dir;
    const fs::path wav = dir / "stopped.wav";
    const ProgramRun run = RunZwermvonk({"--max-seconds", "60", "--wav", wav.string()},
                                        {{"SDL_VIDEODRIVER", video_driver}, {"SDL_AUDIODRIVER", "dummy"}},
                                        dir, std::chrono::seconds(2));
    EXPECT_EQ(run.exit_code, 0) << video_driver;
    // Nothing on standard error but the missing display, if that, and the
    // stop on a line of its own (the console's cursor stood after "Running...").
    const bool windowed = video_driver == std::string("dummy");
    EXPECT_EQ(run.err.find("zwermvonk: no display ("), windowed ? std::string::npos : 0u) << run.err;
    EXPECT_TRUE(run.err.ends_with("\nzwermvonk: stopped by SIGINT\n")) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), windowed ? 2 : 3) << run.err;
    EXPECT_EQ(run.out, kStartupLog);

    // The music was playing when the stop came; the card then went quiet, and the file was finished.
    const std::vector<int16_t> samples = WavSamples(wav);
    ASSERT_GT(samples.size(), 2u * 44100 * 2) << video_driver;
    int peak_before_stop = 0;
    for (size_t i = samples.size() - 2 * 44100 / 2; i < samples.size() - 2 * 64; ++i) {
      peak_before_stop = std::max(peak_before_stop, std::abs(int{samples[i]}));
    }
    EXPECT_GT(peak_before_stop, 500) << video_driver;
    EXPECT_EQ(samples[samples.size() - 2], 0) << video_driver;
    EXPECT_EQ(samples[samples.size() - 1], 0) << video_driver;
  }
}

TEST(LiveProgram, ARunInTheWindowAsFastAsPossiblePlaysTheWholeDemo) {
  const TestDirectory dir;
  const ProgramRun live =
      RunZwermvonk({"--fast", "--events", (dir / "live.events").string()}, kDummyDrivers, dir);
  const ProgramRun headless =
      RunZwermvonk({"--headless", "--fast", "--events", (dir / "headless.events").string()}, {}, dir);
  EXPECT_EQ(live.exit_code, 0);
  EXPECT_EQ(live.err, "");
  ASSERT_EQ(headless.exit_code, 0);
  EXPECT_EQ(live.out, headless.out);
  // The program's own lines; the window adds one of its own, the closing screen it holds.
  std::string events;
  std::string window_lines;
  std::istringstream lines(ReadFile(dir / "live.events"));
  for (std::string line; std::getline(lines, line);) {
    (line.find("\twindow\t") == std::string::npos ? events : window_lines) += line + "\n";
  }
  EXPECT_NE(events.find("scene\ttunnel\tend"), std::string::npos);
  EXPECT_EQ(events, ReadFile(dir / "headless.events"));
  EXPECT_NE(window_lines.find("\twindow\tclosing\t"), std::string::npos) << window_lines;
}

}  // namespace
