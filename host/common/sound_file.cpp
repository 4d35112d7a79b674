/*
 * Opens, fills and closes one 16-bit sound file through a libsndfile handle whose null state means
 * closed. Open ends an earlier file first, Write appends to the current one, and Close or the
 * destructor finishes it. Failures come back as text, empty on success.
 */
#include "host/common/sound_file.h"

#include <sndfile.h>

namespace host {

SoundFileWriter::~SoundFileWriter() { Close(); }

std::string SoundFileWriter::Open(const std::string& path, SoundFileFormat format, int sample_rate,
                                  int channels) {
  Close();
  SF_INFO info{};
  info.samplerate = sample_rate;
  info.channels = channels;
  info.format = (format == SoundFileFormat::kFlac ? SF_FORMAT_FLAC : SF_FORMAT_WAV) | SF_FORMAT_PCM_16;
  if (!sf_format_check(&info)) return "cannot write " + path + ": unsupported sound format";
  file_ = sf_open(path.c_str(), SFM_WRITE, &info);
  // There is no handle to ask after a failed open, so the null argument fetches libsndfile's
  // global error.
  if (file_ == nullptr) return "cannot write " + path + ": " + sf_strerror(nullptr);
  path_ = path;
  channels_ = channels;
  frames_written_ = 0;
  return {};
}

std::string SoundFileWriter::Write(const int16_t* interleaved, size_t frames) {
  if (file_ == nullptr) return "no sound file is open";
  const sf_count_t written = sf_writef_short(file_, interleaved, static_cast<sf_count_t>(frames));
  // Counted before the check, so a short write still adds the frames that went in.
  frames_written_ += static_cast<uint64_t>(written);
  if (written != static_cast<sf_count_t>(frames)) return "cannot write " + path_ + ": " + sf_strerror(file_);
  return {};
}

std::string SoundFileWriter::Close() {
  if (file_ == nullptr) return {};
  const int result = sf_close(file_);
  // Cleared even when closing failed, so a second Close does not touch the released handle.
  file_ = nullptr;
  if (result != 0) return "cannot finish " + path_ + ": " + sf_error_number(result);
  return {};
}

SoundFileFormat FormatForPath(const std::string& path) {
  const std::string suffix = ".flac";
  const bool flac =
      path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
  return flac ? SoundFileFormat::kFlac : SoundFileFormat::kWav;
}

}  // namespace host
