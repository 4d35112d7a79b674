/*
 * Installs the stop signals before anything else, then runs the player and passes its result
 * through Finish to become the exit code.
 */
#include <cstdio>

#include "host/files/standard_output.h"
#include "host/signals/stop_signal.h"
#include "host/zwermplay/zwermplay.h"

int main(int argc, char** argv) {
  host::InstallStopSignals();
  host::StandardOutput out;
  return out.Finish("zwermplay", zwermplay::RunZwermplay(argc, argv, out.File(), stderr),
                    zwermplay::kExitOutputFailed);
}
