#pragma once
// What every front end of the desktop program shares: the terminal (console
// text, progress line, reports), the outputs it reports on, real-time pacing
// when the run keeps to real time, and Ctrl-C or SIGTERM as a stop.

#include <optional>
#include <string>

#include "host/common/real_time_pacer.h"
#include "host/run/front_end.h"
#include "host/zwermvonk/demo_outputs.h"
#include "host/zwermvonk/demo_terminal.h"

namespace host {

class DesktopFrontEnd : public FrontEnd {
 public:
  // max_seconds: the run's time limit, if any, as the user gave it.
  DesktopFrontEnd(DemoTerminal& terminal, DemoOutputs& outputs, std::optional<double> max_seconds)
      : terminal_(terminal), outputs_(outputs), max_seconds_(max_seconds) {}

  void Say(const std::string& line) override { terminal_.Say(line); }
  void Begin(platform::Machine& machine) override;
  void Pace(platform::Picoseconds now) override;
  void Poll(RunControl& control) override;
  void Ended(const RunOutcome& outcome) override;

  // After the run, on the program's main thread: the devices are closed
  // (the sound played out after a run that ended by itself).
  virtual void Close(const RunOutcome& /*outcome*/) {}
  // Once the outputs are closed whole.
  virtual void OutputsClosed() {}

 protected:
  // Keeps the run to real time from Begin on: on device's clock, or the
  // host's without one.
  void KeepRealTime(SoundDevice* device) { pacer_.emplace(device); }
  // The machine's clock stood still (a pause): real time starts again from now.
  void RestartRealTime(platform::Picoseconds now);

  DemoTerminal& terminal_;
  DemoOutputs& outputs_;
  platform::Machine* machine_ = nullptr;

 private:
  std::optional<double> max_seconds_;
  std::optional<RealTimePacer> pacer_;
};

}  // namespace host
