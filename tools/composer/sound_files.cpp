/*
 * Moves audio between sound files and the composer through libsndfile. A named path is resolved to
 * its real location and checked against the score's folder before it is opened, and its frames
 * pass through doubles into 32-bit integers. On writing, 8-bit samples are widened first and the
 * file is committed last. Both directions lend libsndfile a descriptor it does not own, so its
 * handle must be closed first.
 */
#include "tools/composer/sound_files.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <system_error>

#include "host/files/output_file.h"
#include "tools/composer/sample_convert.h"
#include "tools/composer/score.h"

namespace composer {
namespace {

namespace fs = std::filesystem;

// Compares whole path components, so root /a/song holds /a/song/kick.wav but not
// /a/songs/kick.wav. Both paths must be canonical, since a remaining ".." would pass.
bool Inside(const fs::path& root, const fs::path& file) {
  return std::mismatch(root.begin(), root.end(), file.begin(), file.end()).first == root.end();
}

// The descriptor outlives libsndfile's handle and is closed whatever libsndfile did.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};
struct CloseSound {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
using SoundHandle = std::unique_ptr<SNDFILE, CloseSound>;

// A level of +-1 as a 32-bit sample; a float file may go past full scale.
int32_t FullScaleSample(double level) {
  constexpr double kFullScale = 2147483648.0;
  // Clamped before rounding because +1 gives 2147483648, one more than int32_t holds; -1 fits
  // exactly.
  const double scaled = std::clamp(level * kFullScale, -kFullScale, kFullScale - 1);
  return static_cast<int32_t>(std::lround(scaled));
}

std::string ReadSound(const fs::path& file, int target_rate, Sound* sound) {
  // O_NONBLOCK keeps a named pipe without a writer from stalling the open; the type is then
  // checked on this descriptor, not on the path.
  const Descriptor descriptor{open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (descriptor.fd < 0)
    return "cannot be opened (" + std::error_code(errno, std::generic_category()).message() + ")";
  struct stat status {};
  if (fstat(descriptor.fd, &status) != 0 || !S_ISREG(status.st_mode)) return "is not a regular file";
  SF_INFO info{};
  const SoundHandle handle(sf_open_fd(descriptor.fd, SFM_READ, &info, SF_FALSE));
  if (!handle) return "is not a sound file libsndfile reads (" + std::string(sf_strerror(nullptr)) + ")";
  if (info.channels < 1 || info.samplerate < 1) return "has no channels or no sample rate";
  const int64_t longest = LongestConvertibleFrames(info.samplerate, target_rate);
  // Refused before the buffer below is allocated from the header's frame count.
  if (info.frames > longest) {
    return "is " + std::to_string(info.frames) + " frames at " + std::to_string(info.samplerate) +
           " Hz; at " + std::to_string(target_rate) + " Hz a module sample holds " + std::to_string(longest) +
           " of them (" + std::to_string(kMaxSampleBytes) + " bytes)";
  }
  sound->rate = info.samplerate;
  sound->channels = info.channels;
  // Read as doubles at full scale +-1, whatever the file holds: exact for
  // every integer width, and a float file keeps its level (libsndfile's own
  // float-to-integer read would truncate it to 0, or scale it to its peak).
  std::vector<double> levels(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
  // Counts frames, not values: 1000 stereo frames fill 2000 doubles. On failure rate and channels
  // are already set, so callers must go by the returned message.
  if (sf_readf_double(handle.get(), levels.data(), info.frames) != info.frames) {
    return "cannot be read to its end (" + std::string(sf_strerror(handle.get())) + ")";
  }
  sound->samples.resize(levels.size());
  std::transform(levels.begin(), levels.end(), sound->samples.begin(), FullScaleSample);
  return {};
}

}  // namespace

SoundReader FolderSoundReader(const fs::path& folder) {
  return [folder](const std::string& path, int target_rate, Sound* sound) -> std::string {
    std::error_code error;
    const fs::path root = fs::canonical(folder.empty() ? fs::path(".") : folder, error);
    if (error) return "the score's folder cannot be found (" + error.message() + ")";
    // An absolute path replaces root in this join, so Inside must judge the result. A missing file
    // already fails here.
    const fs::path file = fs::canonical(root / path, error);
    if (error) return "cannot be found (" + error.message() + ")";
    if (!Inside(root, file)) return "leads out of the score's folder (through a symbolic link)";
    return ReadSound(file, target_rate, sound);
  };
}

std::string WriteSampleWav(const fs::path& path, const std::vector<int8_t>& sample, int rate) {
  host::OutputFile out;
  if (std::string error = out.Open(path.string()); !error.empty()) return error;
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
  SoundHandle file(sf_open_fd(out.Descriptor(), SFM_WRITE, &info, SF_FALSE));
  if (!file) return "cannot write " + path.string() + " (" + sf_strerror(nullptr) + ")";
  std::vector<short> frames(sample.begin(), sample.end());
  // Puts the 8 bits in the upper byte, which the 8-bit format keeps: -128 becomes -32768, 127
  // becomes 32512.
  for (short& s : frames) s = static_cast<short>(s * 256);
  const bool whole = sf_writef_short(file.get(), frames.data(), static_cast<sf_count_t>(frames.size())) ==
                     static_cast<sf_count_t>(frames.size());
  // Fetched while the handle is open; release() below then keeps CloseSound from closing it twice.
  const std::string write_error = sf_strerror(file.get());
  // Closed first, so the header holds the length before the file takes its name.
  const bool closed = sf_close(file.release()) == 0;
  if (!whole || !closed) return "cannot write " + path.string() + " (" + write_error + ")";
  return out.Commit();
}

}  // namespace composer
