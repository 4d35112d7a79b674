#pragma once
// The desktop program's front ends without a window: the console only
// (--headless, or no device could be opened), the sound device only (no
// display), and the recording made instead when neither a display nor a
// sound device is there.

#include <optional>

#include "host/sdl/live_audio.h"
#include "host/zwermvonk/desktop_front_end.h"

namespace host {

// The console text only; in real time on the host's clock unless fast.
class NoDeviceFrontEnd : public DesktopFrontEnd {
 public:
  NoDeviceFrontEnd(DemoTerminal& terminal, DemoOutputs& outputs, std::optional<double> max_seconds, bool fast)
      : DesktopFrontEnd(terminal, outputs, max_seconds) {
    if (!fast) KeepRealTime(nullptr);
  }
};

// The sound on the device, which paces the run; Esc or a close of the
// (hidden) application is a stop, as in the window.
class SoundFrontEnd : public DesktopFrontEnd {
 public:
  SoundFrontEnd(DemoTerminal& terminal, DemoOutputs& outputs, std::optional<double> max_seconds,
                LiveAudio& device)
      : DesktopFrontEnd(terminal, outputs, max_seconds), device_(device) {
    KeepRealTime(&device);
  }

  void Play(const int16_t* interleaved_stereo, size_t frames) override {
    device_.Queue(interleaved_stereo, frames);
  }
  void Poll(RunControl& control) override;
  void Close(const RunOutcome& outcome) override;

 private:
  LiveAudio& device_;
};

// The demo recorded to a video as fast as it goes, to be watched later;
// says where the video is once it is whole.
class RecordingFrontEnd : public DesktopFrontEnd {
 public:
  using DesktopFrontEnd::DesktopFrontEnd;
  void OutputsClosed() override;
};

// A run that ends by itself lets its last sound be heard; a stop or a failed
// output cuts it off.
void CloseSoundDevice(LiveAudio& device, const RunOutcome& outcome);

}  // namespace host
