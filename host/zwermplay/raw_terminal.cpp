#include "host/zwermplay/raw_terminal.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>

namespace zwermplay {
namespace {

// What the signal handlers need, set while a RawTerminal is active. Only
// async-signal-safe calls touch it there.
int g_fd = -1;
termios g_saved{};
termios g_raw{};
volatile sig_atomic_t g_taken = 0;

// Signals that end the program, whose default action runs once the terminal is back.
constexpr std::array<int, 9> kEndingSignals = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGABRT,
                                               SIGSEGV, SIGBUS,  SIGFPE, SIGILL};
std::array<struct sigaction, kEndingSignals.size()> g_previous{};
struct sigaction g_previous_stop {};
struct sigaction g_previous_continue {};

void GiveBack() {
  if (g_taken) tcsetattr(g_fd, TCSANOW, &g_saved);
}

void OnEndingSignal(int signal_number) {
  GiveBack();
  for (size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (kEndingSignals[i] != signal_number) continue;
    const struct sigaction& previous = g_previous[i];
    // A handler of its own (SDL turns Ctrl-C into a request to stop) decides;
    // otherwise the signal does what it would have done.
    if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN) return;
    if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler != SIG_DFL) {
      previous.sa_handler(signal_number);
      return;
    }
    if ((previous.sa_flags & SA_SIGINFO) != 0) {
      previous.sa_sigaction(signal_number, nullptr, nullptr);
      return;
    }
  }
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void OnStop(int) {
  GiveBack();
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);  // delivered once this handler returns: the program stops
}

void OnContinue(int) {
  if (g_taken) tcsetattr(g_fd, TCSANOW, &g_raw);
  signal(SIGTSTP, OnStop);
}

void Install(int signal_number, void (*handler)(int), struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, previous);
}

void InstallHandlers() {
  for (size_t i = 0; i < kEndingSignals.size(); ++i)
    Install(kEndingSignals[i], OnEndingSignal, &g_previous[i]);
  Install(SIGTSTP, OnStop, &g_previous_stop);
  Install(SIGCONT, OnContinue, &g_previous_continue);
}

void RestoreHandlers() {
  for (size_t i = 0; i < kEndingSignals.size(); ++i) sigaction(kEndingSignals[i], &g_previous[i], nullptr);
  sigaction(SIGTSTP, &g_previous_stop, nullptr);
  sigaction(SIGCONT, &g_previous_continue, nullptr);
}

}  // namespace

RawTerminal::RawTerminal(int fd) : fd_(fd) {
  if (g_taken || !isatty(fd) || tcgetattr(fd, &g_saved) != 0) return;
  g_fd = fd;
  g_raw = g_saved;
  g_raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  g_raw.c_cc[VMIN] = 0;
  g_raw.c_cc[VTIME] = 0;
  static const bool at_exit = std::atexit(GiveBack) == 0;
  (void)at_exit;
  // The handlers are in place before the terminal changes, so no signal can find it raw without them.
  InstallHandlers();
  g_taken = 1;
  if (tcsetattr(fd, TCSANOW, &g_raw) != 0) {
    g_taken = 0;
    RestoreHandlers();
    return;
  }
  active_ = true;
}

RawTerminal::~RawTerminal() {
  if (!active_) return;
  GiveBack();
  g_taken = 0;
  RestoreHandlers();
}

std::string RawTerminal::ReadTyped() {
  std::string typed;
  if (!active_) return typed;
  // Asked first, so that a read never waits, also once a signal has given the terminal its settings back.
  pollfd waiting{fd_, POLLIN, 0};
  char buffer[64];
  while (poll(&waiting, 1, 0) == 1 && (waiting.revents & POLLIN) != 0) {
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n <= 0) break;
    typed.append(buffer, static_cast<size_t>(n));
  }
  return typed;
}

int TerminalColumns(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

}  // namespace zwermplay
