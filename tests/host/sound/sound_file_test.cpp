// Sound files are whole when closed, and a failed one leaves nothing.
#include "host/sound/sound_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/support/special_files.h"
#include "tests/support/test_files.h"
#include "tests/support/test_folder.h"

namespace {

namespace fs = std::filesystem;
using host::SoundFileFormat;
using test_support::FolderListing;
using test_support::TestFolder;

constexpr int kRate = 44100;

// Noise, which FLAC cannot pack much smaller than WAV holds it.
std::vector<int16_t> Noise(size_t frames) {
  std::vector<int16_t> samples(frames * 2);
  uint32_t state = 12345;
  for (int16_t& sample : samples) {
    state = state * 1664525u + 1013904223u;
    sample = static_cast<int16_t>(state >> 16);
  }
  return samples;
}

// The frames a reader finds in the file, or -1 when it cannot be read.
sf_count_t FramesIn(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return -1;
  sf_close(file);
  return info.frames;
}

TEST(SoundFile, AClosedFileHoldsEveryFrame) {
  TestFolder dir;
  const std::vector<int16_t> samples = Noise(1000);
  for (const auto& [name, format] :
       {std::pair{"take.wav", SoundFileFormat::kWav}, {"take.flac", SoundFileFormat::kFlac}}) {
    host::SoundFileWriter writer;
    ASSERT_EQ(writer.Open(dir / name, format, kRate, 2), "");
    for (int block = 0; block < 3; ++block) ASSERT_EQ(writer.Write(samples.data(), 1000), "");
    EXPECT_FALSE(fs::exists(dir / name)) << "not under its name before it is finished";
    ASSERT_EQ(writer.Close(), "");
    EXPECT_EQ(FramesIn(dir / name), 3000) << name;
  }
  EXPECT_EQ(FolderListing(dir.path()), "take.flac take.wav");
}

// A WAV file that would pass what its header can count fails instead, so
// no file with a wrong length is ever left; FLAC has no such limit.
TEST(SoundFile, AWavPastItsLargestSizeFailsAndLeavesNothing) {
  TestFolder dir;
  const std::vector<int16_t> samples = Noise(1000);
  constexpr uint64_t kLargest = 44 + 2500 * 4;
  for (const auto& [name, format] :
       {std::pair{"long.wav", SoundFileFormat::kWav}, {"long.flac", SoundFileFormat::kFlac}}) {
    host::SoundFileWriter writer;
    writer.SetLargestWavBytes(kLargest);
    ASSERT_EQ(writer.Open(dir / name, format, kRate, 2), "");
    std::string error;
    for (int block = 0; block < 3 && error.empty(); ++block) error = writer.Write(samples.data(), 1000);
    const std::string closed = writer.Close();
    if (format == SoundFileFormat::kWav) {
      const std::string expected = "cannot write " + (dir / name).string() + ": the sound passes " +
                                   std::to_string(kLargest) +
                                   " bytes, the most a WAV file's header can count (FLAC holds more)";
      EXPECT_EQ(error, expected);
      EXPECT_EQ(closed, expected);
    } else {
      EXPECT_EQ(error, "");
      EXPECT_EQ(closed, "");
    }
  }
  EXPECT_EQ(FolderListing(dir.path()), "long.flac");
  EXPECT_EQ(host::WavFileBytes(1000, 2), 4044u);
  // The limit itself still fits: two blocks and a half is exactly it.
  host::SoundFileWriter writer;
  writer.SetLargestWavBytes(kLargest);
  ASSERT_EQ(writer.Open(dir / "fits.wav", SoundFileFormat::kWav, kRate, 2), "");
  ASSERT_EQ(writer.Write(samples.data(), 1000), "");
  ASSERT_EQ(writer.Write(samples.data(), 1000), "");
  ASSERT_EQ(writer.Write(samples.data(), 500), "");
  ASSERT_EQ(writer.Close(), "");
  EXPECT_EQ(fs::file_size(dir / "fits.wav"), kLargest);
}

// A full disk or device gives the system's own words, and a file on the disk is removed.
TEST(SoundFile, AWriteThatFailsLeavesNoFile) {
  TestFolder dir;
  const test_support::TestMount disk = test_support::TestMount::SmallTmpfs(dir / "disk", 64 * 1024);
  if (!disk.error().empty()) GTEST_SKIP() << disk.error();
  if (std::string why = test_support::MakeDevice(dir / "full", test_support::Device::kFull); !why.empty()) {
    GTEST_SKIP() << why;
  }
  const std::vector<int16_t> samples = Noise(kRate);  // 176 KiB, more than the disk holds
  for (const std::string path : {dir / "disk/take.wav", dir / "disk/take.flac", dir / "full"}) {
    for (SoundFileFormat format : {SoundFileFormat::kWav, SoundFileFormat::kFlac}) {
      host::SoundFileWriter writer;
      std::string error = writer.Open(path, format, kRate, 2);
      if (error.empty()) error = writer.Write(samples.data(), kRate);
      const std::string closed = writer.Close();
      EXPECT_EQ(error, "cannot write " + path + ": No space left on device");
      EXPECT_EQ(closed, error) << "the failure is kept for the close";
    }
  }
  EXPECT_EQ(FolderListing(dir / "disk"), "");
}

TEST(SoundFile, AFifoTakesFlacButNotWav) {
  TestFolder dir;
  if (std::string why = test_support::MakeFifo(dir / "fifo"); !why.empty()) GTEST_SKIP() << why;
  const std::vector<int16_t> samples = Noise(2000);
  std::string received;
  std::thread reader([&] { received = test_support::ReadText(dir / "fifo"); });
  host::SoundFileWriter flac;
  const std::string opened = flac.Open(dir / "fifo", SoundFileFormat::kFlac, kRate, 2);
  EXPECT_EQ(opened, "");
  if (!opened.empty()) close(open((dir / "fifo").c_str(), O_WRONLY));
  EXPECT_EQ(flac.Write(samples.data(), 2000), "");
  EXPECT_EQ(flac.Close(), "");
  reader.join();
  EXPECT_EQ(received.substr(0, 4), "fLaC");

  std::thread wav_reader([&] { test_support::ReadText(dir / "fifo"); });
  host::SoundFileWriter wav;
  EXPECT_EQ(wav.Open(dir / "fifo", SoundFileFormat::kWav, kRate, 2),
            "cannot write " + (dir / "fifo").string() +
                ": a WAV header holds the length, so it cannot go to a pipe (FLAC can)");
  wav.Close();
  wav_reader.join();
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
}

}  // namespace
