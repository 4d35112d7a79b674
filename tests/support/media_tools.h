#pragma once
// ffprobe and ffmpeg as independent judges of a recorded video: its streams
// as ffprobe reports them, and its pictures and sound decoded back to raw
// samples, so tests compare what a viewer would see and hear; and the
// measures by which tests compare pictures and sound.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace test_support {

// The program's full path from PATH, empty when there is none.
std::filesystem::path FindOnPath(const std::string& name);

// ffprobe's fields of one stream ("v:0", "a:0") and of the container, as
// "stream.codec_name", "format.duration"... Frames are counted by decoding.
std::map<std::string, std::string> ProbeStream(const std::filesystem::path& file, const std::string& stream);

// Every picture of the video as 8-bit RGB, one after another (each once, as
// stored, even where the container's clock rounds their times); or only those
// whose number n (from 0) the expression of ffmpeg's select filter picks, as
// lte(n\,9) (its commas escaped).
std::vector<uint8_t> DecodePictures(const std::filesystem::path& file, const std::string& select = "");

// The sound as 16-bit stereo at rate_hz.
std::vector<int16_t> DecodeSound(const std::filesystem::path& file, int rate_hz);

// A PNG file's pixels as 8-bit RGB, empty when it is no whole PNG.
std::vector<uint8_t> ReadPngRgb(const std::filesystem::path& path, int* width = nullptr,
                                int* height = nullptr);

// Peak signal to noise ratio of b against a in dB (infinite when equal).
double Psnr(const uint8_t* a, const uint8_t* b, size_t size);

struct SoundMatch {
  long lag = 0;            // samples per channel by which b is later than a
  double correlation = 0;  // normalised, at that lag
  double level_ratio = 0;  // RMS of b over RMS of a, over the compared part
};

// The lag within max_lag at which b best matches a, over count frames of a
// from frame start (the left and right channels together).
SoundMatch MatchSound(const std::vector<int16_t>& a, const std::vector<int16_t>& b, size_t start,
                      size_t count, long max_lag);

}  // namespace test_support
