#pragma once
// What the host finds out before the demo runs, from the program's own first
// steps (card detection and the module load) tried on a scratch machine set
// up like the run's: a card setting that leaves the demo silent, and a song
// whose path never meets the positions the scenes wait for, which would make
// the demo wait for ever.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace host {

struct PreflightReport {
  std::vector<std::string> notices;  // worth saying once; the run goes on
  std::string error;                 // the run would never end: not worth starting
  // From the music's start to where the scenes end, at the song's last cue;
  // none when the music does not load.
  std::optional<double> music_seconds_to_end;
};

// prepare sets a machine up as the run's will be (environment, files). The
// system's state is back at its start values afterwards.
PreflightReport CheckBeforeRun(const platform::MachineProfile& profile,
                               const std::function<void(platform::Machine&)>& prepare);

}  // namespace host
