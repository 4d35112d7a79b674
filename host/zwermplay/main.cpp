/*
 * Installs the stop handlers before the player starts, then returns its exit code.
 */
#include <cstdio>

#include "host/signals/stop_signal.h"
#include "host/zwermplay/zwermplay.h"

int main(int argc, char** argv) {
  host::InstallStopSignals();
  return zwermplay::RunZwermplay(argc, argv, stdout, stderr);
}
