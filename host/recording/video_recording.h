#pragma once
// The --record output: a video file made by ffmpeg, written under a temporary
// name beside its target and given the name only once ffmpeg has completed
// it, so a failure (ffmpeg missing or failing, a full disk) leaves nothing
// under the name asked for and an earlier file of that name as it was.

#include <chrono>
#include <cstdint>
#include <string>

#include "host/files/output_file.h"
#include "host/recording/ffmpeg_encoder.h"
#include "host/recording/video_format.h"
#include "host/recording/video_picture.h"

namespace host {

// The program that encodes, looked up on PATH.
inline constexpr const char* kFfmpegProgram = "ffmpeg";

class VideoRecording {
 public:
  // Opens path and starts ffmpeg on it; naming says how the finished video
  // takes its name (Path() is the name it got). Returns a one-line error,
  // empty on success.
  std::string Open(const std::string& path, const VideoSettings& settings,
                   OutputNaming naming = OutputNaming::kReplace);
  bool IsOpen() const { return file_.IsOpen(); }
  const std::string& Path() const { return file_.Path(); }

  // The next frame, and the sound that goes with it; they wait while ffmpeg
  // is busy. The first error ends the recording (and is returned by each
  // call after it).
  std::string AddPicture(const RgbView& picture);
  std::string AddSound(const int16_t* interleaved_stereo, size_t frames);
  const std::string& Error() const { return error_; }
  // Ends the video on a still: the picture, which was added last, stays on
  // view until `hold` after it first showed, over silence after the sound
  // added so far, so that the sound lasts as long as the pictures.
  std::string HoldLastPicture(const RgbView& picture, std::chrono::milliseconds hold);
  // What the file holds so far.
  uint64_t FileBytes() const { return file_.Size(); }

  // Lets ffmpeg complete the file, then names it. On an error (this one's or
  // an earlier one) nothing is left under the name. Safe to call twice.
  std::string Close();
  // Ends ffmpeg and removes what it wrote.
  void Discard();

 private:
  std::string Failed(const std::string& error);

  OutputFile file_;
  FfmpegEncoder encoder_;
  VideoSettings settings_;
  uint64_t pictures_ = 0;      // added so far
  uint64_t sound_frames_ = 0;  // added so far
  std::string error_;
};

}  // namespace host
