#pragma once
// The desktop program in its window: the machine runs on a thread of its
// own while the window keeps the main one (SDL's video thread). Frames are
// offered to the window once paced, so each appears when its moment has
// come; the sound plays on the device when it opened (which then paces),
// else the host's clock paces unless the run goes as fast as it can. The
// event log says which frame is on screen as a pause begins and as the
// window holds the closing screen.

#include <optional>

#include "host/sdl/live_audio.h"
#include "host/window/live_view.h"
#include "host/zwermvonk/desktop_front_end.h"

namespace host {

class WindowFrontEnd : public DesktopFrontEnd {
 public:
  // device may be closed; control is the run's.
  WindowFrontEnd(DemoTerminal& terminal, DemoOutputs& outputs, std::optional<double> max_seconds, bool fast,
                 LiveView& view, LiveAudio& device, RunControl& control);
  ~WindowFrontEnd() override { control_.SetSilencer(nullptr); }

  bool ShowsFrames() const override { return true; }
  RunEnd Drive(const std::function<RunEnd()>& machine) override;
  void Play(const int16_t* interleaved_stereo, size_t frames) override {
    device_.Queue(interleaved_stereo, frames);
  }
  void Present(FramePtr frame, platform::Vga& vga) override;
  bool HoldPaused(RunControl& control, platform::Picoseconds now) override;
  void PresentClosing(FramePtr frame) override;
  void Close(const RunOutcome& outcome) override;

 private:
  // An event line with the frame on screen once the window shows the frame
  // offered last: its number and the virtual time of its retrace.
  void LogFrameOnScreen(const std::string& fields, std::optional<uint64_t> offered);

  LiveView& view_;
  LiveAudio& device_;
  RunControl& control_;
  std::optional<uint64_t> offered_number_;
};

}  // namespace host
