/*
 * Encodes 16-bit samples through libsndfile, whose file access goes through the callbacks here
 * into an OutputFile. Write gathers frames in pending_, WritePending hands them to the encoder,
 * and the encoder calls WriteTo with the finished bytes. The first failure stays in error_ and is
 * what later calls return. Close commits the output only if no error was kept; Abandon, which the
 * destructor and a new Open use, discards it.
 */
#include "host/sound/sound_file.h"

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

namespace host {
namespace {

SoundFileOutput* Output(void* user) { return static_cast<SoundFileOutput*>(user); }

sf_count_t LengthOf(void* user) {
  // A pipe or device has no length of its own, so anything but a regular file counts as empty.
  struct stat info {};
  if (fstat(Output(user)->file.Descriptor(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return info.st_size;
}

sf_count_t SeekIn(sf_count_t offset, int whence, void* user) {
  return lseek(Output(user)->file.Descriptor(), offset, whence);
}

sf_count_t ReadNothing(void*, sf_count_t, void*) { return 0; }  // the file is only written

sf_count_t WriteTo(const void* data, sf_count_t size, void* user) {
  SoundFileOutput* output = Output(user);
  // After one failed write nothing more is tried, so the system's first message is not replaced by
  // a later one.
  if (!output->write_error.empty()) return 0;
  output->write_error = output->file.Write(data, static_cast<size_t>(size));
  return output->write_error.empty() ? size : 0;
}

sf_count_t TellIn(void* user) { return lseek(Output(user)->file.Descriptor(), 0, SEEK_CUR); }

SF_VIRTUAL_IO kOutputIo{LengthOf, SeekIn, ReadNothing, WriteTo, TellIn};

}  // namespace

uint64_t WavFileBytes(uint64_t frames, int channels) {
  constexpr uint64_t kHeaderBytes = 44;
  // One second of stereo at 44100 Hz: 44 + 44100 * 2 * 2 = 176444 bytes.
  return kHeaderBytes + frames * static_cast<uint64_t>(channels) * sizeof(int16_t);
}

SoundFileWriter::~SoundFileWriter() { Abandon(); }

std::string SoundFileWriter::Open(const std::string& path, SoundFileFormat format, int sample_rate,
                                  int channels) {
  OutputFile output;
  if (std::string error = output.Open(path); !error.empty()) return error;
  return Open(std::move(output), format, sample_rate, channels);
}

std::string SoundFileWriter::Open(OutputFile output, SoundFileFormat format, int sample_rate, int channels) {
  // An earlier file must be closed first: its encoder holds a pointer to output_, which the next
  // lines replace.
  Abandon();
  output_.file = std::move(output);
  output_.write_error.clear();
  error_.clear();
  wav_ = format == SoundFileFormat::kWav;
  channels_ = channels;
  frames_written_ = 0;
  SF_INFO info{};
  info.samplerate = sample_rate;
  info.channels = channels;
  info.format = (format == SoundFileFormat::kFlac ? SF_FORMAT_FLAC : SF_FORMAT_WAV) | SF_FORMAT_PCM_16;
  if (!sf_format_check(&info)) return Failure("unsupported sound format");
  if (!output_.file.Seekable() && format == SoundFileFormat::kWav) {
    return Failure("a WAV header holds the length, so it cannot go to a pipe (FLAC can)");
  }
  // Through the output's own writes, a pipe's too (where seeking fails, and
  // FLAC streams as it does to a pipe libsndfile writes itself): a stop then
  // ends a write that waits for a stalled reader.
  file_ = sf_open_virtual(&kOutputIo, SFM_WRITE, &info, &output_);
  if (file_ == nullptr) return Failure(sf_strerror(nullptr));
  return {};
}

std::string SoundFileWriter::Write(const int16_t* interleaved, size_t frames) {
  if (file_ == nullptr) return error_.empty() ? "no sound file is open" : error_;
  if (!error_.empty()) return error_;
  // frames_written_ also counts frames still in pending_, so the limit is met before the block
  // that would pass it is buffered.
  if (wav_ && WavFileBytes(frames_written_ + frames, channels_) > largest_wav_bytes_) {
    return Failure("the sound passes " + std::to_string(largest_wav_bytes_) +
                   " bytes, the most a WAV file's header can count (FLAC holds more)");
  }
  frames_written_ += frames;
  pending_.insert(pending_.end(), interleaved, interleaved + frames * static_cast<size_t>(channels_));
  // In stereo the threshold is 16384 * 2 = 32768 samples, so blocks of 512 frames reach the
  // encoder on every 32nd call.
  if (pending_.size() < kWriteChunkFrames * static_cast<size_t>(channels_)) return {};
  return WritePending();
}

std::string SoundFileWriter::WritePending() {
  const auto frames = static_cast<sf_count_t>(pending_.size() / static_cast<size_t>(channels_));
  const sf_count_t written = frames > 0 ? sf_writef_short(file_, pending_.data(), frames) : 0;
  pending_.clear();
  if (written != frames || !output_.write_error.empty()) return Failure(sf_strerror(file_));
  return {};
}

std::string SoundFileWriter::Close() {
  if (file_ != nullptr) {
    if (error_.empty()) WritePending();
    // Closing can still write, the final header among it, so its result and write_error are looked
    // at before the commit. A second Close finds file_ null and only returns the kept error_.
    const int result = sf_close(file_);
    file_ = nullptr;
    if (result != 0 || !output_.write_error.empty()) Failure(sf_error_number(result));
    if (error_.empty()) error_ = output_.file.Commit();
  }
  if (!error_.empty()) output_.file.Discard();
  return error_;
}

std::string SoundFileWriter::Failure(const std::string& why) {
  if (error_.empty()) {
    // What the system said about a write goes before libsndfile's reason, and an error already
    // kept is not overwritten.
    error_ = !output_.write_error.empty() ? output_.write_error
                                          : "cannot write " + output_.file.Path() + ": " + why;
  }
  return error_;
}

void SoundFileWriter::Abandon() {
  pending_.clear();
  // sf_close may still write through output_, so it has to come before the discard.
  if (file_ != nullptr) sf_close(file_);
  file_ = nullptr;
  output_.file.Discard();
}

std::optional<SoundFileFormat> FormatForPath(const std::string& path) {
  auto ends_with = [&](std::string_view suffix) {
    if (path.size() < suffix.size()) return false;
    // Only the path's characters are lowered, so suffixes must be passed in lower case: "song.WAV"
    // matches ".wav".
    return std::equal(suffix.begin(), suffix.end(), path.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
  };
  if (ends_with(".wav")) return SoundFileFormat::kWav;
  if (ends_with(".flac")) return SoundFileFormat::kFlac;
  return std::nullopt;
}

}  // namespace host
