// --record as a user meets it: a short run's video judged by ffprobe and by
// decoding it again against the PNG frames and the WAV of the same run; an
// ffmpeg that is missing or fails, and a full disk, each said plainly with no
// file left; a stop that leaves a whole video; and the run that can be
// neither seen nor heard, which records instead.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/recording/video_format.h"
#include "host/recording/video_picture.h"
#include "host/terminal/progress_line.h"
#include "platform/clock.h"
#include "tests/support/media_tools.h"
#include "tests/support/program_run.h"
#include "tests/support/special_files.h"
#include "tests/support/test_files.h"
#include "tests/support/test_folder.h"

namespace {

namespace fs = std::filesystem;
using test_support::FolderListing;
using test_support::ProgramRun;
using test_support::TestFolder;

const fs::path kProgram = fs::path(ZV_BIN_DIR) / "zwermvonk";
// Small videos keep the tests fast; 320x240 where the pictures are compared
// would leave the codec little room (each colour sample spans two pixels).
constexpr int kWidth = 640;
constexpr int kHeight = 480;

ProgramRun Demo(const TestFolder& dir, std::vector<std::string> args,
                const test_support::Environment& env = {},
                std::optional<test_support::Interrupt> interrupt = std::nullopt) {
  args.insert(args.end(), {"--data", ZV_BIN_DIR});
  if (std::find(args.begin(), args.end(), "--record-size") == args.end()) {
    args.insert(args.end(), {"--record-size", "320x240"});
  }
  return test_support::RunProgram(kProgram, args, dir.path(), env, std::chrono::seconds(60),
                                  std::move(interrupt));
}

std::vector<int16_t> ReadWav(const fs::path& path, int* rate) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return {};
  std::vector<int16_t> samples(static_cast<size_t>(info.frames) * info.channels);
  sf_readf_short(file, samples.data(), info.frames);
  sf_close(file);
  *rate = info.samplerate;
  return samples;
}

// The frames the VGA completes by virtual time t: frame k ends at the
// retrace, line 412 of its 449.
int64_t FramesCompletedBy(double seconds) {
  int64_t frames = 0;
  while (platform::EventTime(
             static_cast<uint64_t>(frames) * platform::kLinesPerFrame + platform::kRetraceStartLine,
             platform::kDotsPerLine, platform::kVgaDotClockHz) <=
         static_cast<platform::Picoseconds>(seconds * platform::kPicosecondsPerSecond)) {
    ++frames;
  }
  return frames;
}

TEST(Record, AShortRunIsEveryFrameAtTheVgasRateWithTheSoundInStep) {
  const TestFolder dir;
  const ProgramRun run = Demo(dir, {"--headless", "--fast", "--max-seconds", "2.5", "--record", "v.mp4",
                                    "--record-size", "640x480", "--frames", "fr", "--wav", "a.wav"});
  ASSERT_EQ(run.exit_code, 124) << run.err;
  int rate = 0;
  const std::vector<int16_t> wav = ReadWav(dir / "a.wav", &rate);
  ASSERT_EQ(rate, 44100);
  const double seconds = static_cast<double>(wav.size() / 2) / rate;
  EXPECT_NEAR(seconds, 2.5, 0.02);

  // Every frame from virtual time 0, at exactly 25 175 000 / (800 x 449) Hz.
  auto video = test_support::ProbeStream(dir / "v.mp4", "v:0");
  EXPECT_EQ(video["stream.codec_name"], "h264");
  EXPECT_EQ(video["stream.width"], std::to_string(kWidth));
  EXPECT_EQ(video["stream.height"], std::to_string(kHeight));
  EXPECT_EQ(video["stream.r_frame_rate"], "125875/1796");
  const int64_t frames = FramesCompletedBy(seconds);
  EXPECT_EQ(video["stream.nb_read_frames"], std::to_string(frames));
  EXPECT_NEAR(std::stod(video["format.duration"]), seconds, 0.03);
  auto audio = test_support::ProbeStream(dir / "v.mp4", "a:0");
  EXPECT_EQ(audio["stream.codec_name"], "aac");
  EXPECT_EQ(audio["stream.sample_rate"], "44100");

  // Frame n of the video is the run's frame_n.png, the start-up log's text
  // frames (720x400) and the opening's graphics frames (320x200) alike,
  // scaled sharply, within the codec's loss.
  const std::vector<uint8_t> decoded = test_support::DecodePictures(dir / "v.mp4");
  const size_t frame_bytes = kWidth * kHeight * 3;
  ASSERT_EQ(decoded.size(), frame_bytes * frames);
  double worst[2] = {INFINITY, INFINITY};  // text, graphics
  for (int64_t n = 0; n < frames; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(n));
    int width = 0;
    int height = 0;
    const std::vector<uint8_t> png = test_support::ReadPngRgb(dir / "fr" / name, &width, &height);
    ASSERT_TRUE((width == 320 && height == 200) || (width == 720 && height == 400)) << name;
    const std::vector<uint8_t> expected = host::ScaleNearest({png.data(), width, height}, kWidth, kHeight);
    double& kind = worst[width == 320 ? 1 : 0];
    kind = std::min(kind, test_support::Psnr(expected.data(), &decoded[n * frame_bytes], frame_bytes));
  }
  EXPECT_GT(worst[0], 30.0) << "dB, the worst of the text frames";
  EXPECT_GT(worst[1], 30.0) << "dB, the worst of the graphics frames";

  // The sound is the WAV's, at its level, where the pictures are: the lag at
  // which they match, less where the video starts, is under a frame's time.
  const std::vector<int16_t> heard = test_support::DecodeSound(dir / "v.mp4", rate);
  const test_support::SoundMatch match = test_support::MatchSound(wav, heard, 60000, 40000, 1500);
  EXPECT_GT(match.correlation, 0.98);
  EXPECT_NEAR(match.level_ratio, 1.0, 0.05);
  const double offset = static_cast<double>(match.lag) / rate - std::stod(video["stream.start_time"]);
  EXPECT_LT(std::abs(offset), 1 / host::VgaFrameRate().Hz()) << match.lag;
}

// A run that ends by itself ends its video on the closing screen held for
// 10 s, as the window holds it, over silence; --frames and the WAV stay what
// the machine did. (Without the pictures the demo ends by itself at once, on
// the screen that says so.)
TEST(Record, ARunThatEndsByItselfHoldsItsClosingScreenForTenSeconds) {
  const TestFolder dir;
  fs::create_directory(dir / "data");
  fs::copy_file(fs::path(ZV_BIN_DIR) / "kobaltje.mod", dir / "data" / "kobaltje.mod");
  const ProgramRun run =
      test_support::RunProgram(kProgram,
                               {"--headless", "--fast", "--data", "data", "--record", "v.mp4",
                                "--record-size", "640x480", "--frames", "fr", "--wav", "a.wav"},
                               dir.path());
  ASSERT_EQ(run.exit_code, 2) << run.err;
  int rate = 0;
  const std::vector<int16_t> wav = ReadWav(dir / "a.wav", &rate);
  ASSERT_EQ(rate, 44100);
  // The closing screen is the frame after the last one the machine completed.
  const int64_t closing = FramesCompletedBy(static_cast<double>(wav.size() / 2) / rate);
  ASSERT_GT(closing, 0);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "fr"), fs::directory_iterator()), closing + 1);

  // 10 s of frames, rounded up, from the closing screen's.
  const host::FrameRate vga = host::VgaFrameRate();
  const int64_t held = static_cast<int64_t>((10 * vga.numerator + vga.denominator - 1) / vga.denominator);
  const int64_t frames = closing + held;
  auto video = test_support::ProbeStream(dir / "v.mp4", "v:0");
  EXPECT_EQ(video["stream.nb_read_frames"], std::to_string(frames));
  auto audio = test_support::ProbeStream(dir / "v.mp4", "a:0");
  EXPECT_NEAR(std::stod(audio["stream.duration"]), frames / vga.Hz(), 0.03);

  // Every frame up to the closing screen is its PNG; after it, a sample of
  // the hold and its last frame are the closing screen's.
  const int64_t step = 50;
  const std::string select = "lte(n\\," + std::to_string(closing) + ")+not(mod(n\\," + std::to_string(step) +
                             "))+eq(n\\," + std::to_string(frames - 1) + ")";
  const std::vector<uint8_t> decoded = test_support::DecodePictures(dir / "v.mp4", select);
  std::vector<int64_t> numbers;
  for (int64_t n = 0; n < frames; ++n) {
    if (n <= closing || n % step == 0 || n == frames - 1) numbers.push_back(n);
  }
  const size_t frame_bytes = kWidth * kHeight * 3;
  ASSERT_EQ(decoded.size(), frame_bytes * numbers.size());
  for (size_t k = 0; k < numbers.size(); ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06lld.png",
                  static_cast<long long>(std::min(numbers[k], closing)));
    int width = 0;
    int height = 0;
    const std::vector<uint8_t> png = test_support::ReadPngRgb(dir / "fr" / name, &width, &height);
    ASSERT_FALSE(png.empty()) << name;
    const std::vector<uint8_t> expected = host::ScaleNearest({png.data(), width, height}, kWidth, kHeight);
    EXPECT_GT(test_support::Psnr(expected.data(), &decoded[k * frame_bytes], frame_bytes), 30.0)
        << "frame " << numbers[k] << " against " << name;
  }

  // The sound is the WAV's and then silence to the end.
  const std::vector<int16_t> heard = test_support::DecodeSound(dir / "v.mp4", rate);
  EXPECT_NEAR(static_cast<double>(heard.size() / 2) / rate, frames / vga.Hz(), 0.03);
  const size_t compared = std::min(heard.size(), wav.size());
  int worst = 0;
  for (size_t i = 0; i < compared; ++i) worst = std::max(worst, std::abs(heard[i] - wav[i]));
  for (size_t i = compared; i < heard.size(); ++i) worst = std::max(worst, std::abs(int{heard[i]}));
  EXPECT_LE(worst, 8);
}

// A stand-in for ffmpeg, alone on the PATH the demo gets.
test_support::Environment PathWith(const TestFolder& dir, const std::string& script) {
  const fs::path folder = dir / "bin";
  fs::create_directory(folder);
  if (!script.empty()) {
    std::ofstream(folder / "ffmpeg") << "#!/bin/sh\n" << script << "\n";
    fs::permissions(folder / "ffmpeg", fs::perms::owner_all);
  }
  return {{"PATH", folder.string()}};
}

TEST(Record, AMissingOrFailingFfmpegIsSaidPlainlyAndLeavesNoFile) {
  struct Case {
    const char* script;  // empty: no ffmpeg at all
    const char* error;
  };
  const Case cases[] = {
      {"",
       "zwermvonk: cannot record v.mp4: the ffmpeg program was not found (it comes with the ffmpeg "
       "package)\n"},
      {"echo \"Unknown encoder 'libx264'\" >&2; exit 1",
       "zwermvonk: cannot record v.mp4: ffmpeg failed: Unknown encoder 'libx264'\n"},
  };
  for (const Case& c : cases) {
    const TestFolder dir;
    // A recording of that name from before stays as it was.
    test_support::WriteText(dir / "v.mp4", "an earlier recording");
    const ProgramRun run = Demo(dir, {"--headless", "--fast", "--max-seconds", "5", "--record", "v.mp4"},
                                PathWith(dir, c.script));
    EXPECT_EQ(run.exit_code, 2) << c.script;
    EXPECT_TRUE(run.err.ends_with(c.error)) << run.err;
    EXPECT_EQ(test_support::ReadText(dir / "v.mp4"), "an earlier recording");
    EXPECT_EQ(FolderListing(dir.path()), "bin v.mp4") << c.script;
  }
  // A missing ffmpeg is found before the demo starts.
  const TestFolder dir;
  const ProgramRun run = Demo(dir, {"--headless", "--record", "v.mp4"}, PathWith(dir, ""));
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.out, "");
}

TEST(Record, AFullDiskEndsTheRunWithTheSystemsWordsAndNoFile) {
  const TestFolder dir;
  const test_support::TestMount disk = test_support::TestMount::SmallTmpfs(dir / "disk", 64 * 1024);
  if (!disk.error().empty()) GTEST_SKIP() << disk.error();
  const ProgramRun run = Demo(dir, {"--headless", "--fast", "--max-seconds", "30", "--record", "disk/v.mp4"});
  EXPECT_EQ(run.exit_code, 2) << run.err;
  EXPECT_EQ(test_support::FirstLine(run.err).rfind("zwermvonk: cannot record disk/v.mp4: ffmpeg failed", 0),
            0u)
      << run.err;
  EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
  EXPECT_EQ(FolderListing(dir / "disk"), "");
}

TEST(Record, AStopLeavesAWholeVideoOfWhatWasRecorded) {
  const TestFolder dir;
  // Stopped once more than the first 1.5 s are in the file (the credits come at 146 s).
  const fs::path folder = dir.path();
  const test_support::Interrupt interrupt{
      SIGINT, [folder] { return test_support::WritingUnderTemporaryName(folder, "v.mkv", 40'000); }};
  const ProgramRun run = Demo(dir, {"--headless", "--fast", "--record", "v.mkv"}, {}, interrupt);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err.substr(run.err.rfind('\n', run.err.size() - 2) + 1), "zwermvonk: stopped by SIGINT\n")
      << run.err;
  auto video = test_support::ProbeStream(dir / "v.mkv", "v:0");
  EXPECT_EQ(video["stream.codec_name"], "h264");
  const double seconds = std::stod(video["format.duration"]);
  EXPECT_GT(seconds, 1.0);
  // Frames all through (the file's duration runs to the end of the sound,
  // which goes on a few milliseconds past the last frame, as the card is
  // silenced after the stop).
  EXPECT_NEAR(std::stod(video["stream.nb_read_frames"]), static_cast<double>(FramesCompletedBy(seconds)),
              3.0);
  auto audio = test_support::ProbeStream(dir / "v.mkv", "a:0");
  EXPECT_EQ(audio["stream.codec_name"], "aac");
  EXPECT_EQ(FolderListing(dir.path()), "v.mkv");
}

// An ffmpeg that takes nothing (stuck, or its reader stalled) never holds a
// stop: the first signal ends the run at once, ffmpeg's process group is
// ended, its temporary removed, and the other outputs are closed whole.
TEST(Record, AStopReachesWhateverFfmpegDoes) {
  struct Case {
    const char* what;
    std::string script;  // the stand-in for ffmpeg; empty: the real one
    const char* record;
    const char* listing;  // what is left in the folder
  };
  const Case cases[] = {
      {"a stuck encoder", "echo $$ >ffmpeg.pid; /bin/sleep 600 & wait", "v.mkv", "a.wav bin ffmpeg.pid"},
      {"a FIFO whose reader stalls", "", "v.mkv", "a.wav v.mkv"},
  };
  for (const Case& c : cases) {
    const TestFolder dir;
    const fs::path pid_file = dir / "ffmpeg.pid";
    test_support::Environment environment;
    int stalled_reader = -1;
    if (c.script.empty()) {
      ASSERT_EQ(test_support::MakeFifo(dir / c.record), "");
      // Opened for reading and never read.
      stalled_reader = open((dir / c.record).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      ASSERT_GE(stalled_reader, 0);
    } else {
      environment = PathWith(dir, c.script);
    }
    const ProgramRun run =
        Demo(dir, {"--headless", "--fast", "--record", c.record, "--wav", "a.wav"}, environment,
             test_support::Interrupt::After(std::chrono::seconds(3), SIGTERM));
    if (stalled_reader >= 0) close(stalled_reader);
    EXPECT_FALSE(run.timed_out) << c.what;
    EXPECT_LT(run.seconds, 20) << c.what;
    EXPECT_EQ(run.exit_code, 2) << c.what;
    EXPECT_NE(
        run.err.find("zwermvonk: cannot record " + std::string(c.record) +
                     ": ffmpeg was stuck when the run stopped (it took or wrote nothing for a second), and "
                     "was ended: the video is lost\n"),
        std::string::npos)
        << c.what << ": " << run.err;
    EXPECT_TRUE(run.err.ends_with("zwermvonk: stopped by SIGTERM\n")) << c.what << ": " << run.err;
    EXPECT_EQ(FolderListing(dir.path()), c.listing) << c.what;
    SF_INFO info{};
    SNDFILE* wav = sf_open((dir / "a.wav").c_str(), SFM_READ, &info);
    ASSERT_NE(wav, nullptr) << c.what;
    sf_close(wav);
    if (!fs::exists(pid_file)) continue;
    // The whole group: the shell and the sleep it started (which, orphaned,
    // the system's first process reaps in its own time).
    const pid_t group = std::stoi(test_support::ReadText(pid_file));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (killpg(group, 0) == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_NE(killpg(group, 0), 0) << "ffmpeg's group lives on";
  }
}

// A stop while --record waits to open a FIFO nobody reads is a stop.
TEST(Record, AStopWhileWaitingForAFifosReaderIsAStop) {
  const TestFolder dir;
  if (std::string why = test_support::MakeFifo(dir / "nr.mp4"); !why.empty()) GTEST_SKIP() << why;
  const ProgramRun run = Demo(dir, {"--headless", "--fast", "--record", "nr.mp4"}, {},
                              test_support::Interrupt::After(std::chrono::milliseconds(300), SIGTERM));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "zwermvonk: stopped by SIGTERM\n");
  EXPECT_EQ(run.out, "");
}

const test_support::Environment kNothingLive = {{"SDL_VIDEODRIVER", "zv-no-such-driver"},
                                                {"SDL_AUDIODRIVER", "zv-no-such-driver"}};

// What a run that recorded instead said, and the video it left under the name it gave.
void ExpectRecordedInstead(const TestFolder& dir, const ProgramRun& run, const std::string& name) {
  EXPECT_EQ(run.exit_code, 124) << run.err;
  const std::string said = test_support::FirstLine(run.err);
  EXPECT_EQ(said.rfind("zwermvonk: no display (", 0), 0u) << said;
  EXPECT_TRUE(said.ends_with(
      "): recording the demo as fast as it goes (to zwermvonk.mp4, or the first free name after it)"))
      << said;
  std::error_code missing;
  const std::string size = " (" + host::ByteCount(std::filesystem::file_size(dir / name, missing)) + ")";
  EXPECT_TRUE(run.err.ends_with("zwermvonk: the recording is at " + (dir / name).string() + size + "\n"))
      << run.err;
  auto video = test_support::ProbeStream(dir / name, "v:0");
  EXPECT_EQ(video["stream.codec_name"], "h264") << name;
  EXPECT_NEAR(std::stod(video["format.duration"]), 1.5, 0.03) << name;
}

TEST(Record, WithNeitherADisplayNorASoundDeviceItRecordsInsteadUnderAFreeName) {
  const TestFolder dir;
  for (const char* name : {"zwermvonk.mp4", "zwermvonk-2.mp4"}) {
    ExpectRecordedInstead(dir, Demo(dir, {"--max-seconds", "1.5"}, kNothingLive), name);
  }
  EXPECT_EQ(FolderListing(dir.path()), "zwermvonk-2.mp4 zwermvonk.mp4");
}

// Neither name exists while both run: each is claimed only when its video is
// complete, so neither replaces the other.
TEST(Record, TwoRunsThatRecordInsteadInOneFolderKeepBothRecordings) {
  const TestFolder dir;
  ProgramRun earlier;
  std::thread first([&] { earlier = Demo(dir, {"--max-seconds", "1.5"}, kNothingLive); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const ProgramRun later = Demo(dir, {"--max-seconds", "1.5"}, kNothingLive);
  first.join();
  const bool earlier_first = earlier.err.find("/zwermvonk.mp4 (") != std::string::npos;
  ExpectRecordedInstead(dir, earlier, earlier_first ? "zwermvonk.mp4" : "zwermvonk-2.mp4");
  ExpectRecordedInstead(dir, later, earlier_first ? "zwermvonk-2.mp4" : "zwermvonk.mp4");
  EXPECT_EQ(FolderListing(dir.path()), "zwermvonk-2.mp4 zwermvonk.mp4");
}

TEST(Record, WithNeitherAndNoFfmpegItSaysSoInTheSameLineAndRunsInTheConsole) {
  const TestFolder dir;
  test_support::Environment env = PathWith(dir, "");
  env.insert(env.end(), {{"SDL_VIDEODRIVER", "zv-no-such-driver"}, {"SDL_AUDIODRIVER", "zv-no-such-driver"}});
  const ProgramRun run = Demo(dir, {"--max-seconds", "0.5"}, env);
  EXPECT_EQ(run.exit_code, 124) << run.err;
  const std::string said = test_support::FirstLine(run.err);
  EXPECT_TRUE(said.ends_with(
      "), and no recording instead (cannot record zwermvonk.mp4: the ffmpeg program was not found (it "
      "comes with the ffmpeg package)): running in the console only"))
      << said;
  EXPECT_EQ(FolderListing(dir.path()), "bin");
}

TEST(Record, AVideoRecordedLiveInTheWindowIsTheOneAFastRunRecords) {
  const TestFolder dir;
  const test_support::Environment dummy = {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
  const ProgramRun live = Demo(dir, {"--max-seconds", "1", "--record", "live.mp4"}, dummy);
  const ProgramRun fast = Demo(dir, {"--headless", "--fast", "--max-seconds", "1", "--record", "fast.mp4"});
  EXPECT_EQ(live.exit_code, 124) << live.err;
  EXPECT_EQ(fast.exit_code, 124) << fast.err;
  // Byte for byte: the same frames and sound, and an encoder that is deterministic.
  const std::string video = test_support::ReadText(dir / "fast.mp4");
  EXPECT_GT(video.size(), 1000u);
  EXPECT_TRUE(test_support::ReadText(dir / "live.mp4") == video);
}

TEST(Record, ANameThatLooksLikeAnOptionOrAProtocolIsJustAFileName) {
  const TestFolder dir;
  for (const char* name : {"pipe:1.mp4", "-i.mkv", "file:x.webm"}) {
    const ProgramRun run =
        Demo(dir, {"--headless", "--fast", "--max-seconds", "0.3", std::string("--record=") + name});
    EXPECT_EQ(run.exit_code, 124) << name << run.err;
    EXPECT_NE(test_support::ProbeStream(dir / name, "v:0")["stream.codec_name"], "") << name;
  }
  EXPECT_EQ(FolderListing(dir.path()), "-i.mkv file:x.webm pipe:1.mp4");
}

}  // namespace
