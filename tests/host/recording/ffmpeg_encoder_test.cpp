// The encoder, and the recording around it, against the real ffmpeg, judged
// by ffprobe and by decoding the file again; and against stand-ins that fail,
// to see what the user is told.
#include "host/recording/ffmpeg_encoder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "host/recording/video_recording.h"
#include "tests/support/media_tools.h"
#include "tests/support/test_folder.h"

namespace {

namespace fs = std::filesystem;
using host::VideoContainer;
using test_support::TestFolder;

constexpr int kPictureWidth = 160;
constexpr int kPictureHeight = 100;
constexpr int kVideoWidth = 320;
constexpr int kVideoHeight = 240;
constexpr int kPictures = 35;
constexpr int kRate = 44100;

// Picture n: four quarters of flat colours that change with n, so that
// every frame differs and a frame out of place shows.
std::vector<uint8_t> TestPicture(int n) {
  std::vector<uint8_t> rgb(kPictureWidth * kPictureHeight * 3);
  for (int y = 0; y < kPictureHeight; ++y) {
    for (int x = 0; x < kPictureWidth; ++x) {
      const int quarter = (y >= kPictureHeight / 2) * 2 + (x >= kPictureWidth / 2);
      uint8_t* p = &rgb[(y * kPictureWidth + x) * 3];
      p[0] = static_cast<uint8_t>(quarter * 60 + n * 4);
      p[1] = static_cast<uint8_t>(255 - quarter * 50 - n * 3);
      p[2] = static_cast<uint8_t>((quarter & 1) * 200 + n);
    }
  }
  return rgb;
}

// A tone sweeping up from 200 Hz by 2000 Hz a second (so that it matches
// itself at one lag only), left and right at different levels.
std::vector<int16_t> TestSound(size_t frames) {
  std::vector<int16_t> samples(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double s = std::sin(2 * M_PI * (200 * t + 1000 * t * t));
    samples[2 * i] = static_cast<int16_t>(12000 * s);
    samples[2 * i + 1] = static_cast<int16_t>(6000 * s);
  }
  return samples;
}

host::VideoSettings Settings(VideoContainer container) {
  return {kVideoWidth, kVideoHeight, host::VgaFrameRate(), kRate, container};
}

// Runs a whole encoding into path; returns Finish's result.
std::string Encode(const std::string& program, VideoContainer container, const fs::path& path,
                   const std::vector<int16_t>& sound) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  EXPECT_GE(fd, 0);
  host::FfmpegEncoder encoder;
  std::string error = encoder.Start(program, Settings(container), fd);
  close(fd);
  if (!error.empty()) return "start: " + error;
  // The sound in blocks of about a frame's length, between the pictures, as a run gives them.
  const size_t frames_per_picture = sound.size() / 2 / kPictures;
  for (int n = 0; n < kPictures && error.empty(); ++n) {
    const std::vector<uint8_t> picture = TestPicture(n);
    error = encoder.AddPicture({picture.data(), kPictureWidth, kPictureHeight});
    if (error.empty()) error = encoder.AddSound(&sound[n * frames_per_picture * 2], frames_per_picture);
  }
  if (!error.empty()) return "add: " + error;
  return encoder.Finish();
}

TEST(FfmpegEncoder, EachContainerHoldsItsCodecsAtTheExactRateWithEveryPictureAndTheSound) {
  struct Case {
    VideoContainer container;
    const char* name;
    const char* video_codec;
    const char* sound_codec;
    const char* format;
    bool exact_rate;  // Matroska keeps times in milliseconds
  };
  const Case cases[] = {
      {VideoContainer::kMp4, "v.mp4", "h264", "aac", "mov,mp4,m4a,3gp,3g2,mj2", true},
      {VideoContainer::kMatroska, "v.mkv", "h264", "aac", "matroska,webm", false},
      {VideoContainer::kWebm, "v.webm", "vp9", "opus", "matroska,webm", false},
  };
  const TestFolder folder;
  const size_t sound_frames = static_cast<size_t>(kPictures / host::VgaFrameRate().Hz() * kRate);
  const std::vector<int16_t> sound = TestSound(sound_frames);
  for (const Case& c : cases) {
    const fs::path path = folder / c.name;
    ASSERT_EQ(Encode("ffmpeg", c.container, path, sound), "") << c.name;

    auto video = test_support::ProbeStream(path, "v:0");
    EXPECT_EQ(video["format.format_name"], c.format) << c.name;
    EXPECT_EQ(video["stream.codec_name"], c.video_codec) << c.name;
    EXPECT_EQ(video["stream.width"], "320") << c.name;
    EXPECT_EQ(video["stream.height"], "240") << c.name;
    EXPECT_EQ(video["stream.nb_read_frames"], std::to_string(kPictures)) << c.name;
    if (c.exact_rate) {
      EXPECT_EQ(video["stream.r_frame_rate"], "125875/1796") << c.name;
    }
    const double duration = std::stod(video["format.duration"]);
    EXPECT_NEAR(duration, kPictures / host::VgaFrameRate().Hz(), 0.03) << c.name;
    auto audio = test_support::ProbeStream(path, "a:0");
    EXPECT_EQ(audio["stream.codec_name"], c.sound_codec) << c.name;
    EXPECT_EQ(audio["stream.channels"], "2") << c.name;

    // The pictures come back as sent, scaled sharply, within the codec's loss.
    const std::vector<uint8_t> decoded = test_support::DecodePictures(path);
    const size_t frame_bytes = kVideoWidth * kVideoHeight * 3;
    ASSERT_EQ(decoded.size(), frame_bytes * kPictures) << c.name;
    for (int n = 0; n < kPictures; ++n) {
      const std::vector<uint8_t> picture = TestPicture(n);
      const std::vector<uint8_t> expected =
          host::ScaleNearest({picture.data(), kPictureWidth, kPictureHeight}, kVideoWidth, kVideoHeight);
      EXPECT_GT(test_support::Psnr(expected.data(), &decoded[n * frame_bytes], frame_bytes), 40.0)
          << c.name << " picture " << n;
    }

    // The sound comes back at its level, and in step with the pictures within
    // a frame's time: where the decoded sound has the source's first sample
    // (after any priming the encoder adds), the first picture shows.
    const std::vector<int16_t> heard = test_support::DecodeSound(path, kRate);
    const test_support::SoundMatch match = test_support::MatchSound(sound, heard, 2000, 10000, 1500);
    EXPECT_GT(match.correlation, 0.99) << c.name;
    EXPECT_NEAR(match.level_ratio, 1.0, 0.05) << c.name;
    const double offset = static_cast<double>(match.lag) / kRate - std::stod(video["stream.start_time"]);
    EXPECT_LT(std::abs(offset), 1 / host::VgaFrameRate().Hz()) << c.name << " lag " << match.lag;
  }
}

// The types of an ISO media file's top-level boxes in order; "?" where a
// size is impossible (the walk ends there).
std::vector<std::string> TopLevelBoxes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  const uint64_t file_size = fs::file_size(path);
  std::vector<std::string> types;
  for (uint64_t at = 0; at < file_size;) {
    uint8_t header[16] = {};
    file.seekg(static_cast<std::streamoff>(at));
    file.read(reinterpret_cast<char*>(header), sizeof header);
    auto big_endian = [&](int from, int bytes) {
      uint64_t value = 0;
      for (int k = 0; k < bytes; ++k) value = value << 8 | header[from + k];
      return value;
    };
    uint64_t size = big_endian(0, 4);
    if (size == 1) size = big_endian(8, 8);  // a 64-bit size after the type
    if (size == 0) size = file_size - at;    // to the end of the file
    if (size < 8 || size > file_size - at) {
      types.push_back("?");
      break;
    }
    types.emplace_back(reinterpret_cast<const char*>(header + 4), 4);
    at += size;
  }
  return types;
}

// A browser plays an mp4 while it loads only when the index (moov) comes
// before the media (mdat).
TEST(FfmpegEncoder, AnMp4HasItsIndexBeforeItsMedia) {
  const TestFolder folder;
  const fs::path path = folder / "v.mp4";
  ASSERT_EQ(Encode("ffmpeg", VideoContainer::kMp4, path, TestSound(kRate / 2)), "");
  const std::vector<std::string> boxes = TopLevelBoxes(path);
  std::string listing;
  for (const std::string& type : boxes) listing += type + " ";
  auto position = [&](const char* type) {
    return std::find(boxes.begin(), boxes.end(), type) - boxes.begin();
  };
  ASSERT_LT(position("mdat"), std::ssize(boxes)) << listing;
  EXPECT_EQ(position("?"), std::ssize(boxes)) << listing;
  EXPECT_LT(position("moov"), position("mdat")) << listing;
}

// A recording ended on a still: the last picture stays on view for the hold,
// rounded up to whole frames, and the sound goes on as silence after what
// was given, to the end of the pictures.
TEST(VideoRecording, HoldingTheLastPictureKeepsItOnViewOverSilence) {
  const TestFolder folder;
  const fs::path path = folder / "v.mp4";
  host::VideoRecording recording;
  ASSERT_EQ(recording.Open(path.string(), Settings(VideoContainer::kMp4)), "");
  const size_t frames_per_picture = kRate / 80;  // less than a picture's time
  const std::vector<int16_t> sound = TestSound(frames_per_picture * kPictures);
  for (int n = 0; n < kPictures; ++n) {
    const std::vector<uint8_t> picture = TestPicture(n);
    ASSERT_EQ(recording.AddPicture({picture.data(), kPictureWidth, kPictureHeight}), "");
    ASSERT_EQ(recording.AddSound(&sound[n * frames_per_picture * 2], frames_per_picture), "");
  }
  const std::vector<uint8_t> last = TestPicture(kPictures - 1);
  ASSERT_EQ(
      recording.HoldLastPicture({last.data(), kPictureWidth, kPictureHeight}, std::chrono::milliseconds(500)),
      "");
  ASSERT_EQ(recording.Close(), "");

  // 0.5 s is 35.04 frames: 36 of the last picture, 35 of them added.
  constexpr int kFrames = kPictures + 35;
  const double seconds = kFrames / host::VgaFrameRate().Hz();
  auto video = test_support::ProbeStream(path, "v:0");
  EXPECT_EQ(video["stream.nb_read_frames"], std::to_string(kFrames));
  const std::vector<uint8_t> decoded = test_support::DecodePictures(path);
  const size_t frame_bytes = kVideoWidth * kVideoHeight * 3;
  ASSERT_EQ(decoded.size(), frame_bytes * kFrames);
  const std::vector<uint8_t> expected =
      host::ScaleNearest({last.data(), kPictureWidth, kPictureHeight}, kVideoWidth, kVideoHeight);
  for (int n = kPictures - 1; n < kFrames; ++n) {
    EXPECT_GT(test_support::Psnr(expected.data(), &decoded[n * frame_bytes], frame_bytes), 40.0) << n;
  }

  const std::vector<int16_t> heard = test_support::DecodeSound(path, kRate);
  EXPECT_NEAR(static_cast<double>(heard.size() / 2) / kRate, seconds, 0.03);
  const test_support::SoundMatch match = test_support::MatchSound(sound, heard, 2000, 10000, 1500);
  EXPECT_GT(match.correlation, 0.99);
  // Silence from shortly after the given sound ends (the codec smears an edge over a block or two).
  const size_t quiet_from = (sound.size() / 2 + static_cast<size_t>(std::max(match.lag, 0L)) + 4096) * 2;
  ASSERT_LT(quiet_from, heard.size());
  int loudest = 0;
  for (size_t i = quiet_from; i < heard.size(); ++i) loudest = std::max(loudest, std::abs(int{heard[i]}));
  EXPECT_LE(loudest, 8);
}

// A stand-in for ffmpeg: a shell script in the test's folder.
fs::path FakeProgram(const TestFolder& folder, const std::string& name, const std::string& script) {
  const fs::path path = folder / name;
  std::ofstream(path) << "#!/bin/sh\n" << script << "\n";
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

// What ffmpeg prints is no failure by itself: a library's warning before it
// starts (as the dynamic loader prints them) leaves the recording whole.
TEST(FfmpegEncoder, AWarningLineBeforeWorkingIsNoFailure) {
  const TestFolder folder;
  const fs::path ffmpeg = test_support::FindOnPath("ffmpeg");
  ASSERT_FALSE(ffmpeg.empty());
  const fs::path warns = FakeProgram(
      folder, "warns",
      "echo 'libfoo.so.1: no version information available' >&2; exec " + ffmpeg.string() + " \"$@\"");
  ASSERT_EQ(Encode(warns, VideoContainer::kMp4, folder / "w.mp4", TestSound(kRate / 2)), "");
  EXPECT_EQ(test_support::ProbeStream(folder / "w.mp4", "v:0")["stream.nb_read_frames"],
            std::to_string(kPictures));
}

TEST(FfmpegEncoder, AProgramThatFailsOrIsMissingIsReportedWithItsOwnWords) {
  const TestFolder folder;
  struct Case {
    std::string program;
    std::string error;
  };
  const Case cases[] = {
      {(folder / "absent").string(), "start: the " + (folder / "absent").string() +
                                         " program was not found (it comes with the ffmpeg package)"},
      {FakeProgram(folder, "fails", "echo 'Unknown encoder libx264' >&2; exit 1").string(),
       "ffmpeg failed: Unknown encoder libx264"},
      // Its last lines, on one line, with escape sequences made harmless.
      {FakeProgram(folder, "says_much",
                   "printf 'one\\ntwo\\n\\033]0;title\\007three\\n\\n  four\\n' >&2; exit 1")
           .string(),
       "ffmpeg failed: two / .]0;title.three / four"},
      // Its first error ends it: a full disk can leave it reading only one input.
      {FakeProgram(folder, "complains", "echo 'No space left on device' >&2; cat <&4 >\"$0.sound\"").string(),
       "ffmpeg failed: No space left on device"},
      {FakeProgram(folder, "leaves", "exec 3<&- 4<&-; sleep 0.2").string(),
       "ffmpeg stopped reading its input"},
      {FakeProgram(folder, "killed", "kill -9 $$").string(), "ffmpeg failed (ended by signal Killed)"},
  };
  const std::vector<int16_t> sound = TestSound(kRate / 2);
  for (const Case& c : cases) {
    std::string error = Encode(c.program, VideoContainer::kMp4, folder / "out.mp4", sound);
    // Found while adding, or at the end when everything fitted in the pipes.
    if (error.rfind("add: ", 0) == 0) error.erase(0, 5);
    EXPECT_EQ(error, c.error) << c.program;
  }
}

}  // namespace
