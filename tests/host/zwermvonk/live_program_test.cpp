// The built program's live path, on SDL's dummy window and sound drivers:
// it runs, paces itself to the sound device or the host's clock, stops cleanly
// when asked, and makes exactly what a headless recording makes.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/test_files.h"
#include "tests/support/test_folder.h"

namespace {

namespace fs = std::filesystem;
using test_support::Environment;
using test_support::ReadText;
using test_support::TestFolder;

constexpr const char* kBinDir = ZV_BIN_DIR;
const Environment kDummyDrivers = {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
const std::string kStartupLog =
    "Zwermvonk by Quillworks\n\nResetting Gus...Ok\nLoading music...Done\nLoading graphics.Ready\nRunning...";

const std::string kTimeLimitMessage = "zwermvonk: stopped after 3 seconds of virtual time (--max-seconds)";

struct LiveRun : test_support::ProgramRun {
  // Host time to the moment the time limit was reported: the machine's time
  // was up then, before the last queued sound had been played out.
  std::optional<double> seconds_to_time_limit;
};

// Runs zwermvonk in the programs' folder with the given environment added.
// With interrupt_after set, sends SIGINT that long after the start-up log
// has been printed in full.
LiveRun RunZwermvonk(const std::vector<std::string>& args, const test_support::Environment& environment,
                     std::optional<std::chrono::milliseconds> interrupt_after = std::nullopt) {
  LiveRun run;
  std::optional<double> interrupt_at;
  const test_support::Watch watch = [&](double seconds, const std::string& out, const std::string& err) {
    if (!run.seconds_to_time_limit && err.find(kTimeLimitMessage) != std::string::npos) {
      run.seconds_to_time_limit = seconds;
    }
    if (interrupt_after && !interrupt_at && out == kStartupLog) {
      interrupt_at = seconds + std::chrono::duration<double>(*interrupt_after).count();
    }
    if (interrupt_at && seconds >= *interrupt_at) {
      interrupt_after.reset();
      interrupt_at.reset();
      return SIGINT;
    }
    return 0;
  };
  static_cast<test_support::ProgramRun&>(run) =
      test_support::RunProgram(fs::path(kBinDir) / "zwermvonk", args, kBinDir, environment,
                               std::chrono::seconds(100), std::nullopt, watch);
  return run;
}

// The interleaved samples of a 16-bit WAV file's data chunk.
std::vector<int16_t> WavSamples(const fs::path& path) {
  const std::string bytes = ReadText(path);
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
  const TestFolder dir;
  const LiveRun live =
      RunZwermvonk({"--max-seconds", "3", "--wav", (dir / "live.wav").string(), "--events",
                    (dir / "live.events").string(), "--frames", (dir / "live_frames").string()},
                   kDummyDrivers);
  const LiveRun recording =
      RunZwermvonk({"--headless", "--fast", "--max-seconds", "3", "--wav", (dir / "fast.wav").string(),
                    "--events", (dir / "fast.events").string(), "--frames", (dir / "fast_frames").string()},
                   {});

  EXPECT_EQ(live.exit_code, 124) << "the time limit's own code";
  EXPECT_EQ(live.err, "\n" + kTimeLimitMessage + "\n") << "no complaint about the dummy display or sound";
  EXPECT_EQ(live.out, kStartupLog);
  // Three seconds of the machine's time took about as long on the host: the
  // pacer held it to the device, which plays the queue in real time.
  ASSERT_TRUE(live.seconds_to_time_limit);
  EXPECT_GE(*live.seconds_to_time_limit, 2.5);

  ASSERT_EQ(recording.exit_code, 124);
  EXPECT_EQ(live.out, recording.out);
  const std::string live_wav = ReadText(dir / "live.wav");
  EXPECT_GT(live_wav.size(), 3u * 44100 * 4);
  EXPECT_TRUE(live_wav == ReadText(dir / "fast.wav")) << "the sound differs";
  EXPECT_EQ(ReadText(dir / "live.events"), ReadText(dir / "fast.events"));
  size_t frames = 0;
  for (const auto& entry : fs::directory_iterator(dir / "fast_frames")) {
    ++frames;
    const fs::path live_frame = dir / "live_frames" / entry.path().filename();
    ASSERT_TRUE(ReadText(live_frame) == ReadText(entry.path())) << live_frame << " differs";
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
    const TestFolder dir;
    const LiveRun run = RunZwermvonk(
        {"--max-seconds", "3"}, {{"SDL_VIDEODRIVER", c.video_driver}, {"SDL_AUDIODRIVER", c.audio_driver}});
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
  const TestFolder dir;
  const LiveRun run = RunZwermvonk({"--scale=16", "--max-seconds", "0.5"}, kDummyDrivers);
  EXPECT_EQ(run.exit_code, 124);
  EXPECT_EQ(
      run.err.substr(0, run.err.find('\n')),
      "zwermvonk: --scale 16 (5120x3840) does not fit the display; the window opens at scale 3 (960x720)");
}

// With the window open, or only the sound device: SDL turns the signal into a
// quit, the same stop as closing the window.
TEST(LiveProgram, AnInterruptStopsTheMusicSilencesTheCardAndEndsCleanly) {
  for (const char* video_driver : {"dummy", "no-such-driver"}) {
    const TestFolder dir;
    const fs::path wav = dir / "stopped.wav";
    const LiveRun run = RunZwermvonk({"--max-seconds", "60", "--wav", wav.string()},
                                     {{"SDL_VIDEODRIVER", video_driver}, {"SDL_AUDIODRIVER", "dummy"}},
                                     std::chrono::seconds(2));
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
  const TestFolder dir;
  const LiveRun live = RunZwermvonk({"--fast", "--events", (dir / "live.events").string()}, kDummyDrivers);
  const LiveRun headless =
      RunZwermvonk({"--headless", "--fast", "--events", (dir / "headless.events").string()}, {});
  EXPECT_EQ(live.exit_code, 0);
  EXPECT_EQ(live.err, "");
  ASSERT_EQ(headless.exit_code, 0);
  EXPECT_EQ(live.out, headless.out);
  // The program's own lines; the window adds one of its own, the closing screen it holds.
  std::string events;
  std::string window_lines;
  std::istringstream lines(ReadText(dir / "live.events"));
  for (std::string line; std::getline(lines, line);) {
    (line.find("\twindow\t") == std::string::npos ? events : window_lines) += line + "\n";
  }
  EXPECT_NE(events.find("scene\ttunnel\tend"), std::string::npos);
  EXPECT_EQ(events, ReadText(dir / "headless.events"));
  EXPECT_NE(window_lines.find("\twindow\tclosing\t"), std::string::npos) << window_lines;
}

}  // namespace
