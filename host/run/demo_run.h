#pragma once
// One run of the program on a fresh stand-in machine, the same for every
// front end (the desktop program, the web page, the end-to-end record): the
// song pre-check, the machine set up with its time limit, the host's turns
// (the outputs taken, the front end paced and asked), the program's end, a
// stop or the time limit, the last take of the outputs and the closing
// screen, and one outcome.

#include <functional>
#include <optional>
#include <string>

#include "host/common/card_audio.h"
#include "host/run/front_end.h"
#include "host/run/preflight.h"
#include "host/run/run_control.h"
#include "host/run/run_outcome.h"
#include "host/run/run_outputs.h"
#include "platform/machine.h"

namespace host {

struct RunSetup {
  platform::MachineProfile profile;
  // What the program finds on the machine: its environment, its current folder.
  std::function<void(platform::Machine&)> prepare;
  // A run not ended at this virtual time ends with kExitTimeLimit.
  std::optional<platform::Picoseconds> time_limit;
};

class DemoRun {
 public:
  explicit DemoRun(const RunSetup& setup);

  // The machine the program runs on, for what its owner wants of it before
  // the run (an event sink).
  platform::Machine& Machine() { return machine_; }
  RunControl& Control() { return control_; }

  // The song pre-check, before anything is shown: notices go to say; a song
  // that never meets the scenes gives the outcome of the run refused. Run
  // makes it itself, through the front end, when it has not been made.
  std::optional<RunOutcome> CheckSong(const std::function<void(const std::string&)>& say);
  // What the pre-check found (empty before it), the music's time to the last cue among it.
  const PreflightReport& Preflight() const { return preflight_; }

  // The whole run; outputs may be null.
  RunOutcome Run(FrontEnd& front_end, RunOutputs* outputs);

 private:
  RunEnd RunProgram();
  void Turn();
  // play: the sound goes to the front end too.
  void TakeOutputs(bool play);
  RunOutcome Outcome(RunEnd end) const;

  RunSetup setup_;
  platform::Machine machine_;
  RunControl control_;
  FrontEnd* front_end_ = nullptr;
  RunOutputs* outputs_ = nullptr;
  PreflightReport preflight_;
  std::optional<RunOutcome> refused_;
  bool checked_ = false;
  int exit_code_ = 0;
  CardAudio card_audio_;
  FramePtr newest_;  // the newest frame taken, not yet presented
};

}  // namespace host
