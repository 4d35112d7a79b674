#include "host/recording/video_recording.h"

namespace host {

std::string VideoRecording::Open(const std::string& path, const VideoSettings& settings,
                                 OutputNaming naming) {
  error_.clear();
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
  return {};
}

std::string VideoRecording::AddSound(const int16_t* interleaved_stereo, size_t frames) {
  if (!error_.empty()) return error_;
  if (std::string error = encoder_.AddSound(interleaved_stereo, frames); !error.empty()) return Failed(error);
  return {};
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
  encoder_.Abort();
  file_.Discard();
}

}  // namespace host
