#pragma once
// Writes 16-bit interleaved PCM to a WAV or FLAC file (through libsndfile).
// The same samples give the same file, byte for byte.

#include <cstddef>
#include <cstdint>
#include <string>

struct sf_private_tag;  // libsndfile's SNDFILE

namespace host {

enum class SoundFileFormat { kWav, kFlac };

class SoundFileWriter {
 public:
  SoundFileWriter() = default;
  ~SoundFileWriter();
  SoundFileWriter(const SoundFileWriter&) = delete;
  SoundFileWriter& operator=(const SoundFileWriter&) = delete;

  // Creates (or replaces) the file. Returns an error message, empty on success.
  std::string Open(const std::string& path, SoundFileFormat format, int sample_rate, int channels);
  // Appends frames of `channels` samples each.
  std::string Write(const int16_t* interleaved, size_t frames);
  // Finishes the file (its header holds the final length). Safe to call twice.
  std::string Close();
  bool IsOpen() const { return file_ != nullptr; }
  uint64_t FramesWritten() const { return frames_written_; }

 private:
  sf_private_tag* file_ = nullptr;
  std::string path_;
  int channels_ = 0;
  uint64_t frames_written_ = 0;
};

// The format a file name asks for: .flac gives FLAC, anything else WAV.
SoundFileFormat FormatForPath(const std::string& path);

}  // namespace host
