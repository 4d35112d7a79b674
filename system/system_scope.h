#pragma once
// The whole system on one stand-in PC: the system's one reset, and the scope
// under which it runs on a machine. Hosts, tests, fuzz targets and benchmarks
// set the system up through SystemScope, so none of them can leave a part of
// it out.

#include "platform/machine.h"

// Puts every subsystem (graphics, the Music player, the demo sequencer) back
// to its state at program start, so that the program can run more than once
// in one process. Releases nothing: what the system holds belongs to the
// machine that handed it out.
void ResetSystemState();

// After a host stopped the program from its turn, still on the machine: the
// player lets go of the timer and the card is reset, so nothing is left
// sounding. The host takes no more turns and the frames are no longer
// composed, so nothing interrupts that.
void SilenceAfterStop(platform::Machine& machine);

// Makes machine the current one for the scope's lifetime, with the system at
// its state at program start. On leaving, the system is reset again, so that
// nothing in it points into a machine that is gone, and the machine that was
// current before is current again.
class SystemScope {
 public:
  explicit SystemScope(platform::Machine& machine);
  ~SystemScope();
  SystemScope(const SystemScope&) = delete;
  SystemScope& operator=(const SystemScope&) = delete;

 private:
  platform::MachineScope machine_scope_;
};
