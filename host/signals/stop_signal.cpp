#include "host/signals/stop_signal.h"

#include <signal.h>

#include <csignal>

namespace host {
namespace {

volatile std::sig_atomic_t stop_signal = 0;

void OnStopSignal(int signal) {
  if (stop_signal != 0) {
    // Asked twice: the default action, which ends the program.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigaction(signal, &action, nullptr);
    raise(signal);
    return;
  }
  stop_signal = signal;
}

}  // namespace

void InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a call that waits (open() of a FIFO for its reader) returns
  // EINTR, so the program can see the stop instead of waiting on.
  action.sa_flags = 0;
  for (int signal : {SIGINT, SIGTERM}) {
    // A signal ignored from the start (a background job of a script) stays ignored.
    struct sigaction before {};
    if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

int StopSignal() { return stop_signal; }

std::string SignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    default:
      return "signal " + std::to_string(signal);
  }
}

int SignalExitCode(int signal) { return 128 + signal; }

}  // namespace host
