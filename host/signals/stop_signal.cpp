#include "host/signals/stop_signal.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <csignal>

namespace host {
namespace {

volatile std::sig_atomic_t stop_signal = 0;
std::atomic<bool> stop_asked{false};

void OnStopSignal(int signal) {
  // A closed pipe is reported again on every later write into it: only the
  // first counts, and it never ends the program by itself.
  if (signal == SIGPIPE) {
    if (stop_signal == 0) stop_signal = SIGPIPE;
    return;
  }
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
  for (int signal : {SIGINT, SIGTERM, SIGPIPE}) {
    // A signal ignored from the start (a background job of a script) stays ignored.
    // SIGPIPE is taken over even then: a write into a closed pipe fails either way.
    struct sigaction before {};
    if (signal != SIGPIPE && sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) {
      continue;
    }
    sigaction(signal, &action, nullptr);
  }
}

int StopSignal() { return stop_signal; }

void KeepStopSignalsOffThisThread() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGINT, SIGTERM, SIGPIPE}) sigaddset(&set, signal);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void RequestStop() { stop_asked = true; }

bool StopRequested() { return stop_signal != 0 || stop_asked; }

bool AnnouncedStop(int signal) { return signal != SIGPIPE; }

std::string SignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGPIPE:
      return "SIGPIPE";
    default:
      return "signal " + std::to_string(signal);
  }
}

int SignalExitCode(int signal) { return 128 + signal; }

}  // namespace host
