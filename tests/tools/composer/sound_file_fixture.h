#pragma once
// Sound files for the composer's tests, written through libsndfile in a
// folder of the test's own.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_folder.h"

namespace composer_test {

// A test with a fresh folder of its own, removed afterwards.
class FolderTest : public ::testing::Test {
 protected:
  const test_support::TestFolder folder_;
  const std::filesystem::path& dir_ = folder_.path();
};

inline void WriteLevels(const std::filesystem::path& path, int format, int rate, int channels,
                        const std::vector<double>& levels);

// Writes interleaved full-scale 32-bit frames in `format` (e.g. SF_FORMAT_PCM_16).
// A float format holds them as levels of +-1, as float files do.
inline void WriteSound(const std::filesystem::path& path, int format, int rate, int channels,
                       const std::vector<int32_t>& samples) {
  if (format == SF_FORMAT_FLOAT || format == SF_FORMAT_DOUBLE) {
    std::vector<double> levels(samples.begin(), samples.end());
    for (double& level : levels) level /= 2147483648.0;
    WriteLevels(path, SF_FORMAT_WAV | format, rate, channels, levels);
    return;
  }
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  EXPECT_EQ(sf_writef_int(file, samples.data(), static_cast<sf_count_t>(samples.size() / channels)),
            static_cast<sf_count_t>(samples.size() / channels));
  sf_close(file);
}

// Writes interleaved levels of +-1 full scale as a file of `format` (major
// and sub format, e.g. SF_FORMAT_AIFF | SF_FORMAT_DOUBLE), as audio editors
// write float files.
inline void WriteLevels(const std::filesystem::path& path, int format, int rate, int channels,
                        const std::vector<double>& levels) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  EXPECT_EQ(sf_writef_double(file, levels.data(), static_cast<sf_count_t>(levels.size() / channels)),
            static_cast<sf_count_t>(levels.size() / channels));
  sf_close(file);
}

// `frames` frames of a sine at `hz` and `level` (0..1 of full scale), the same on every channel.
inline std::vector<int32_t> Sine(int frames, int channels, double hz, int rate, double level) {
  std::vector<int32_t> samples;
  for (int f = 0; f < frames; ++f) {
    const double value = level * 2147483647.0 * std::sin(2 * M_PI * hz * f / rate);
    for (int c = 0; c < channels; ++c) samples.push_back(static_cast<int32_t>(value));
  }
  return samples;
}

}  // namespace composer_test
