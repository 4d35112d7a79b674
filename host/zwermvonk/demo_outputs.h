#pragma once
// The files one run of the demo writes (--frames, --wav, --events, --record):
// checked against the data files and each other and opened before the run,
// fed at the host's turns, and closed whole however the run ends, except one
// that failed, which is removed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "host/files/run_files.h"
#include "host/recording/png_sequence.h"
#include "host/recording/video_recording.h"
#include "host/sound/sound_file.h"
#include "host/zwermvonk/event_log.h"
#include "host/zwermvonk/options.h"
#include "platform/frame.h"
#include "platform/machine.h"

namespace host {

// The recording a run makes when it can be neither seen nor heard.
inline constexpr const char* kStandInRecordingName = "zwermvonk.mp4";

class DemoOutputs {
 public:
  // Returns a one-line error, empty when every output asked for is open.
  std::string Open(const DemoOptions& options, platform::Machine& machine);
  // Opens the stand-in recording in the current folder; once complete it
  // takes the first name that nothing has: zwermvonk.mp4, else
  // zwermvonk-2.mp4, -3 and so on, so no earlier recording is replaced
  // (Video().Path() is the name it got). Returns a one-line error.
  std::string OpenStandInRecording(const RecordSize& size, platform::Machine& machine);

  // Frames are composed only for outputs that take them (or a window).
  bool TakeFrames() const { return frames_.has_value() || video_.IsOpen(); }
  bool AnyOpen() const { return TakeFrames() || wav_.IsOpen() || events_.IsOpen(); }
  const VideoRecording& Video() const { return video_; }

  // The card's output since the last turn, and one frame the VGA completed
  // (to the video, and to --frames under its number).
  void TakeSound(const int16_t* interleaved_stereo, size_t frames);
  void TakeFrame(const platform::Frame& frame);
  // The screen a run that ended by itself leaves, after its last frame: the
  // last PNG, and in the video held as the window holds it, over silence.
  void TakeClosingScreen(const platform::Frame& frame);
  // A line of --events, when it is written.
  void LogEvent(platform::Picoseconds time, std::string_view fields) { events_.Write(time, fields); }

  // The first output's failure, empty while they all work.
  std::string Error() const;
  // What has been written so far: "1234 frames | WAV 2.1 MB | video 12.0 MB".
  std::string Written() const;
  // Closes every output whole; returns the first failure.
  std::string Close();

 private:
  std::string OpenRecording(const std::string& path, const RecordSize& size, platform::Machine& machine,
                            OutputNaming naming = OutputNaming::kReplace);

  RunFiles files_;
  EventLog events_;
  SoundFileWriter wav_;
  std::string wav_error_;
  std::optional<PngSequenceWriter> frames_;
  std::string frames_error_;
  std::string frames_directory_;
  VideoRecording video_;
};

}  // namespace host
