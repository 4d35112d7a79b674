#include "host/recording/video_recording.h"

#include <algorithm>
#include <vector>

namespace host {
namespace {

// Silence goes to the encoder in blocks of this many frames.
constexpr uint64_t kSilenceBlockFrames = 4096;

}  // namespace

std::string VideoRecording::Open(const std::string& path, const VideoSettings& settings,
                                 OutputNaming naming) {
  error_.clear();
  settings_ = settings;
  pictures_ = 0;
  sound_frames_ = 0;
  if (std::string error = file_.Open(path, naming); !error.empty()) return error;
  if (std::string error = encoder_.Start(kFfmpegProgram, settings, file_.Descriptor()); !error.empty()) {
    file_.Discard();
    return "cannot record " + path + ": " + error;
  }
  return {};
}

std::string VideoRecording::Failed(const std::string& error) {
  if (error_.empty()) error_ = "cannot record " + file_.Path() + ": " + error;
  return error_;
}

std::string VideoRecording::AddPicture(const RgbView& picture) {
  if (!error_.empty()) return error_;
  if (std::string error = encoder_.AddPicture(picture); !error.empty()) return Failed(error);
  ++pictures_;
  return {};
}

std::string VideoRecording::AddSound(const int16_t* interleaved_stereo, size_t frames) {
  if (!error_.empty()) return error_;
  if (std::string error = encoder_.AddSound(interleaved_stereo, frames); !error.empty()) return Failed(error);
  sound_frames_ += frames;
  return {};
}

std::string VideoRecording::HoldLastPicture(const RgbView& picture, std::chrono::milliseconds hold) {
  const FrameRate rate = settings_.frame_rate;
  const uint64_t sample_rate = static_cast<uint64_t>(settings_.sample_rate_hz);
  // Frames of the picture in all: the hold's length in frames, rounded up.
  const uint64_t milliseconds = static_cast<uint64_t>(std::max<int64_t>(hold.count(), 0));
  const uint64_t held =
      (milliseconds * rate.numerator + rate.denominator * 1000 - 1) / (rate.denominator * 1000);
  const uint64_t last = pictures_ + (held > 0 ? held - 1 : 0);
  const std::vector<int16_t> silence(2 * kSilenceBlockFrames, 0);
  // Each picture with the silence up to its end, as a run gives them: ffmpeg
  // reads its two inputs in step and would wait for sound behind pictures.
  while (error_.empty()) {
    const uint64_t sound_end = pictures_ * rate.denominator * sample_rate / rate.numerator;
    while (sound_frames_ < sound_end && error_.empty()) {
      AddSound(silence.data(), std::min(sound_end - sound_frames_, kSilenceBlockFrames));
    }
    if (pictures_ == last) break;
    AddPicture(picture);
  }
  return error_;
}

std::string VideoRecording::Close() {
  if (!file_.IsOpen()) return error_;
  if (error_.empty()) {
    if (std::string error = encoder_.Finish(); !error.empty()) Failed(error);
  }
  if (!error_.empty()) {
    Discard();
    return error_;
  }
  if (std::string error = file_.Commit(); !error.empty()) error_ = error;
  return error_;
}

void VideoRecording::Discard() {
  // The encoder goes first, as it has been writing to the file's descriptor.
  encoder_.Abort();
  file_.Discard();
}

}  // namespace host
