#pragma once
// Ctrl-C (SIGINT) and SIGTERM as a request to stop, which a program honours
// at its next safe point, so that what it has written so far is closed as
// valid files and it can say it was stopped. A second signal ends the program
// at once, as it would without a handler (a program waiting in open() for a
// FIFO's reader can still be ended). A write into a pipe whose reader has
// gone (SIGPIPE, `zwermplay --timeline | head -1`) is a stop as well, one the
// program does not announce, as a pipeline expects: the write fails with
// EPIPE instead of killing the program with its temporaries left behind.

#include <csignal>
#include <string>

namespace host {

// Installs the handlers; call at the start of main, before SDL starts (SDL
// leaves handlers alone that are already installed). A signal that is
// ignored when the program starts stays ignored, as the shell meant.
void InstallStopSignals();
// For a thread of the program's own making: the stop signals (and SIGPIPE)
// go to the thread that runs the program instead, so a write of its that
// waits (the console text into a stalled pipe) is the one they interrupt.
void KeepStopSignalsOffThisThread();
// The signal that asked for a stop, 0 while none has.
int StopSignal();
// A stop that is no signal (Esc, closing the window), so that every wait of
// the program that looks at StopRequested ends for it as for a signal.
void RequestStop();
// A stop signal came, or RequestStop was called.
bool StopRequested();
// False for the stop a closed pipe makes, which the program ends quietly.
bool AnnouncedStop(int signal);
// "SIGINT", "SIGTERM".
std::string SignalName(int signal);
// The exit code of a program ended by the signal, as the shell reports one
// killed by it: 128 + its number.
int SignalExitCode(int signal);
inline constexpr int kExitInterrupted = 128 + SIGINT;  // 130
inline constexpr int kExitTerminated = 128 + SIGTERM;  // 143
inline constexpr int kExitBrokenPipe = 128 + SIGPIPE;  // 141

}  // namespace host
