#include "host/zwermvonk/window_front_end.h"

#include "host/zwermvonk/console_front_ends.h"
#include "host/zwermvonk/event_log.h"

namespace host {

WindowFrontEnd::WindowFrontEnd(DemoTerminal& terminal, DemoOutputs& outputs,
                               std::optional<double> max_seconds, bool fast, LiveView& view,
                               LiveAudio& device, RunControl& control)
    : DesktopFrontEnd(terminal, outputs, max_seconds), view_(view), device_(device), control_(control) {
  if (!fast) KeepRealTime(&device);
  // A pause is heard at once, from the window's thread, not at the machine's next turn.
  control.SetSilencer([this](bool paused) { device_.Pause(paused); });
}

RunEnd WindowFrontEnd::Drive(const std::function<RunEnd()>& machine) {
  RunEnd end = RunEnd::kByItself;
  view_.Run(
      [&] {
        end = machine();
        return end == RunEnd::kByItself;
      },
      control_);
  return end;
}

void WindowFrontEnd::Present(FramePtr frame, platform::Vga& vga) {
  offered_number_ = frame->number;
  view_.Frames().Offer(std::move(frame));
  for (FramePtr& done : view_.Frames().TakeReturned()) vga.GiveBack(std::move(done));
}

// Holds the turn, and with it the machine's clock, while the user keeps the
// run paused; the sound device waits with what it has queued.
bool WindowFrontEnd::HoldPaused(RunControl& control, platform::Picoseconds now) {
  LogFrameOnScreen("window\tpause", offered_number_);
  const bool resumed = control.HoldWhilePaused();
  if (resumed) outputs_.LogEvent(now, "window\tresume");
  // Without a sound device the host's clock paces: it starts again from here.
  RestartRealTime(now);
  return resumed;
}

void WindowFrontEnd::PresentClosing(FramePtr frame) {
  const uint64_t number = frame->number;
  view_.Frames().Offer(std::move(frame));
  LogFrameOnScreen("window\tclosing", number);
}

void WindowFrontEnd::LogFrameOnScreen(const std::string& fields, std::optional<uint64_t> offered) {
  std::optional<ShownFrame> shown;
  if (offered) shown = view_.WaitUntilShown(*offered);
  std::string line = fields;
  if (shown) line += "\t" + std::to_string(shown->number) + "\t" + FormatMilliseconds(shown->time);
  outputs_.LogEvent(machine_->Now(), line);
}

void WindowFrontEnd::Close(const RunOutcome& outcome) {
  view_.Close();
  CloseSoundDevice(device_, outcome);
}

}  // namespace host
