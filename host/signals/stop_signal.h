#pragma once
// Ctrl-C (SIGINT) and SIGTERM as a request to stop, which a program honours
// at its next safe point, so that what it has written so far is closed as
// valid files and it can say it was stopped. A second signal ends the program
// at once, as it would without a handler (a program waiting in open() for a
// FIFO's reader can still be ended).

#include <csignal>
#include <string>

namespace host {

// Installs the handlers; call at the start of main, before SDL starts (SDL
// leaves handlers alone that are already installed). A signal that is
// ignored when the program starts stays ignored, as the shell meant.
void InstallStopSignals();
// The signal that asked for a stop, 0 while none has.
int StopSignal();
// "SIGINT", "SIGTERM".
std::string SignalName(int signal);
// The exit code of a program ended by the signal, as the shell reports one
// killed by it: 128 + its number.
int SignalExitCode(int signal);
inline constexpr int kExitInterrupted = 128 + SIGINT;  // 130
inline constexpr int kExitTerminated = 128 + SIGTERM;  // 143

}  // namespace host
