/*
 * Runs ffprobe and ffmpeg through RunProgram and turns their captured output into fields, pixels
 * or samples; the rest reads PNGs and measures how close two pictures or sounds are. The tools'
 * exit codes are not looked at here, so a failed run shows as missing fields or as an empty or
 * short result.
 */
#include "tests/support/media_tools.h"

#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "tests/support/program_run.h"

namespace test_support {

std::filesystem::path FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::filesystem::path candidate = std::filesystem::path(folder) / name;
    // The first match in PATH order wins, as in a shell.
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

std::map<std::string, std::string> ProbeStream(const std::filesystem::path& file, const std::string& stream) {
  const ProgramRun run =
      RunProgram(FindOnPath("ffprobe"),
                 {"-v", "error", "-count_frames", "-select_streams", stream, "-show_entries",
                  "stream=codec_name,width,height,r_frame_rate,sample_rate,channels,nb_read_frames,start_"
                  "time,duration:format="
                  "format_name,duration",
                  "-of", "flat=s=.", file.string()},
                 file.parent_path());
  std::map<std::string, std::string> fields;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    // The prefix is 15 characters long, so the search from 15 finds the dot behind the stream's
    // index, however many digits that has.
    std::string key = line.substr(0, equals);
    // "streams.stream.0.codec_name" -> "stream.codec_name"
    if (key.rfind("streams.stream.", 0) == 0) key = "stream." + key.substr(key.find('.', 15) + 1);
    std::string value = line.substr(equals + 1);
    // Text values come in quotes and numbers without: "h264" loses its quotes, 320 stays as it is.
    if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
    fields[key] = value;
  }
  return fields;
}

std::vector<uint8_t> DecodePictures(const std::filesystem::path& file, const std::string& select) {
  std::vector<std::string> arguments = {"-v", "error", "-nostdin", "-i", file.string(), "-map", "0:v:0"};
  // The filter has to stand before the output name, pipe:1, because ffmpeg applies options to the
  // file that follows them.
  if (!select.empty()) arguments.insert(arguments.end(), {"-vf", "select=" + select});
  arguments.insert(arguments.end(),
                   {"-vsync", "passthrough", "-f", "rawvideo", "-pix_fmt", "rgb24", "pipe:1"});
  const ProgramRun run = RunProgram(FindOnPath("ffmpeg"), arguments, file.parent_path());
  return {run.out.begin(), run.out.end()};
}

std::vector<int16_t> DecodeSound(const std::filesystem::path& file, int rate_hz) {
  const ProgramRun run = RunProgram(FindOnPath("ffmpeg"),
                                    {"-v", "error", "-nostdin", "-i", file.string(), "-map", "0:a:0", "-f",
                                     "s16le", "-ac", "2", "-ar", std::to_string(rate_hz), "pipe:1"},
                                    file.parent_path());
  // Halving drops an odd last byte: 7 bytes give 3 samples.
  std::vector<int16_t> samples(run.out.size() / 2);
  std::memcpy(samples.data(), run.out.data(), samples.size() * 2);
  return samples;
}

std::vector<uint8_t> ReadPngRgb(const std::filesystem::path& path, int* width, int* height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  // Must be set between the two read calls: libpng converts to this format, and PNG_IMAGE_SIZE
  // depends on it. Grey or palette files thus also give three bytes per pixel.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  if (width != nullptr) *width = static_cast<int>(image.width);
  if (height != nullptr) *height = static_cast<int>(image.height);
  return rgb;
}

double Psnr(const uint8_t* a, const uint8_t* b, size_t size) {
  double squared = 0;
  for (size_t i = 0; i < size; ++i) {
    const double d = static_cast<double>(a[i]) - b[i];
    squared += d * d;
  }
  // Equal input would divide by zero below.
  if (squared == 0) return INFINITY;
  // If each byte is off by one, squared equals size and the result is 20 * log10(255), about 48.1
  // dB.
  return 10 * std::log10(255.0 * 255.0 * static_cast<double>(size) / squared);
}

SoundMatch MatchSound(const std::vector<int16_t>& a, const std::vector<int16_t>& b, size_t start,
                      size_t count, long max_lag) {
  SoundMatch best;
  // Below the lowest possible correlation, -1, so the first lag that can be compared is taken. If
  // none can, the result keeps -2 and lag 0.
  best.correlation = -2;
  for (long lag = -max_lag; lag <= max_lag; ++lag) {
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = start * 2; i < (start + count) * 2 && i < a.size(); ++i) {
      // Samples are interleaved in pairs, so a lag of 3 frames moves 6 values and left stays
      // matched with left: i = 200 meets j = 206.
      const long j = static_cast<long>(i) + lag * 2;
      // A pair without a partner in b is left out of all three sums, so the correlation stays
      // normalised over the part that overlaps.
      if (j < 0 || static_cast<size_t>(j) >= b.size()) continue;
      ab += static_cast<double>(a[i]) * b[j];
      aa += static_cast<double>(a[i]) * a[i];
      bb += static_cast<double>(b[j]) * b[j];
    }
    if (aa == 0 || bb == 0) continue;
    const double correlation = ab / std::sqrt(aa * bb);
    // Only a strictly better match replaces the best, so among equals the lowest lag stays. If b
    // is a at half amplitude, the level ratio is 0.5.
    if (correlation > best.correlation) best = {lag, correlation, std::sqrt(bb / aa)};
  }
  return best;
}

}  // namespace test_support
