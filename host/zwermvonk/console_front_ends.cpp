/*
 * Passes a stop asked for through the live input on to the run, closes the sound device to suit
 * how the run ended, and tells where a recording is.
 */
#include "host/zwermvonk/console_front_ends.h"

#include <filesystem>

#include "host/sdl/live_input.h"
#include "host/terminal/progress_line.h"

namespace host {

void SoundFrontEnd::Poll(RunControl& control) {
  if (PollStopRequest()) control.RequestStop();
  DesktopFrontEnd::Poll(control);
}

void SoundFrontEnd::Close(const RunOutcome& outcome) { CloseSoundDevice(device_, outcome); }

void RecordingFrontEnd::OutputsClosed() {
  const std::filesystem::path recording = std::filesystem::absolute(outputs_.Video().Path());
  std::error_code unknown;
  // With an error code this call does not throw: a size that cannot be read is just left out.
  const uintmax_t bytes = std::filesystem::file_size(recording, unknown);
  terminal_.Say("the recording is at " + recording.string() + (unknown ? "" : " (" + ByteCount(bytes) + ")"));
}

void CloseSoundDevice(LiveAudio& device, const RunOutcome& outcome) {
  if (outcome.end == RunEnd::kStopped || outcome.end == RunEnd::kOutputFailed) {
    device.Close();
  } else {
    device.PlayOutAndClose();
  }
}

}  // namespace host
