#pragma once
// Writes 16-bit interleaved PCM to a WAV or FLAC file (through libsndfile).
// The same samples give the same file, byte for byte. The file appears under
// its name only once it is finished (see OutputFile); a failed one never does.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/common/sound_sinks.h"
#include "host/files/output_file.h"

struct sf_private_tag;  // libsndfile's SNDFILE

namespace host {

enum class SoundFileFormat { kWav, kFlac };

// The most bytes a WAV file can hold: its header counts them in 32 bits.
inline constexpr uint64_t kLargestWavBytes = 0xFFFFFFFFu;
// The bytes of a 16-bit WAV file of that many frames, its header included.
uint64_t WavFileBytes(uint64_t frames, int channels);

// The output libsndfile writes a seekable file through, keeping what the
// system said when a write failed (libsndfile's own words for it can be
// about something else).
struct SoundFileOutput {
  OutputFile file;
  std::string write_error;
};

class SoundFileWriter : public SoundFileSink {
 public:
  SoundFileWriter() = default;
  ~SoundFileWriter();
  SoundFileWriter(const SoundFileWriter&) = delete;
  SoundFileWriter& operator=(const SoundFileWriter&) = delete;

  // Starts the sound file in an output opened before, which it takes over.
  // Returns an error message, empty on success.
  std::string Open(OutputFile output, SoundFileFormat format, int sample_rate, int channels);
  // Opens the output at path, then starts the sound file in it.
  std::string Open(const std::string& path, SoundFileFormat format, int sample_rate, int channels);
  // Appends frames of `channels` samples each.
  std::string Write(const int16_t* interleaved, size_t frames) override;
  // Finishes the file (its header holds the final length) and puts it under
  // its name; after a failed write it removes it instead and returns that
  // error again. Safe to call twice.
  std::string Close();
  bool IsOpen() const override { return file_ != nullptr; }
  // What the file holds so far; the frames of the last few writes wait in
  // a buffer for one larger write (or Close).
  uint64_t FileBytes() const { return output_.file.Size(); }
  // A WAV file that would grow past this many bytes (kLargestWavBytes
  // unless a test lowers it) fails instead, so its header never counts
  // wrong.
  void SetLargestWavBytes(uint64_t bytes) { largest_wav_bytes_ = bytes; }

 private:
  std::string Failure(const std::string& why);
  void Abandon();
  std::string WritePending();

  // Frames gathered for one write: a host turn brings 512 frames, and a
  // write call for each 2 KiB took a fifth of zwermplay's CPU time.
  static constexpr size_t kWriteChunkFrames = 16384;

  sf_private_tag* file_ = nullptr;
  SoundFileOutput output_;
  std::string error_;  // the first error, kept for Close
  bool wav_ = false;
  int channels_ = 0;
  uint64_t frames_written_ = 0;
  std::vector<int16_t> pending_;  // interleaved frames not yet given to libsndfile
  uint64_t largest_wav_bytes_ = kLargestWavBytes;
};

// The format a file name asks for by its ending (.wav or .flac, in any
// case); none for any other name (a device, a name without an ending).
std::optional<SoundFileFormat> FormatForPath(const std::string& path);

}  // namespace host
