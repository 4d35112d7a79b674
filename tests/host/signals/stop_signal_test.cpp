// The stop signals, each tried in a child process of its own so the test
// program's own handlers stay as they were.
#include "host/signals/stop_signal.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "host/files/output_file.h"
#include "tests/support/special_files.h"
#include "tests/support/test_folder.h"

namespace {

// Runs body in a child; returns its wait status. A child still running after
// ten seconds is killed, so the test cannot hang.
int InChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    // A child inherits its parent's dispositions, and a signal ignored from the start stays
    // ignored. Resetting both gives each body the same start, however the test program was
    // launched.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    // _exit skips the exit handlers and stream buffers copied from the parent, so the child
    // neither repeats its output nor goes on into the remaining tests.
    _exit(body());
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      // On Linux a status of -1 counts as neither exited nor signalled, so the callers' WIFEXITED
      // and WIFSIGNALED assertions both fail for a child that hung.
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status;
}

TEST(StopSignal, TheFirstSignalAsksAndTheSecondEnds) {
  const int status = InChild([] {
    host::InstallStopSignals();
    if (host::StopSignal() != 0) return 1;
    // raise returns only after the handler has run, so the signal can be read on the next line
    // without waiting.
    raise(SIGINT);
    if (host::StopSignal() != SIGINT) return 2;
    raise(SIGTERM);  // ends the child here
    return 3;
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  // The shell's convention of 128 plus the signal number: SIGINT is 2, which gives 130.
  EXPECT_EQ(host::SignalExitCode(SIGINT), 130);
  EXPECT_EQ(host::SignalName(SIGTERM), "SIGTERM");
}

TEST(StopSignal, ASignalIgnoredFromTheStartStaysIgnored) {
  const int status = InChild([] {
    signal(SIGINT, SIG_IGN);
    host::InstallStopSignals();
    raise(SIGINT);
    return host::StopSignal() == 0 ? 0 : 1;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(StopSignal, AClosedPipeIsAQuietStopThatNeverEndsTheProgram) {
  for (const bool ignored_before : {false, true}) {
    const int status = InChild([ignored_before] {
      signal(SIGPIPE, ignored_before ? SIG_IGN : SIG_DFL);
      host::InstallStopSignals();
      int ends[2];
      if (pipe(ends) != 0) return 1;
      // With the only read end closed, each write raises SIGPIPE and, if the program survives
      // that, fails with EPIPE.
      close(ends[0]);
      // Written twice because a second SIGINT or SIGTERM ends the program, and a second SIGPIPE
      // must not.
      for (int n = 0; n < 2; ++n) {
        if (write(ends[1], "x", 1) != -1 || errno != EPIPE) return 2;
      }
      if (host::StopSignal() != SIGPIPE || !host::StopRequested()) return 3;
      return host::AnnouncedStop(SIGPIPE) || !host::AnnouncedStop(SIGINT) ? 4 : 0;
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "ignored before: " << ignored_before;
  }
  EXPECT_EQ(host::SignalExitCode(SIGPIPE), host::kExitBrokenPipe);
}

TEST(StopSignal, AStopAskedForWithoutASignalIsSeenAsAStop) {
  const int status = InChild([] {
    host::InstallStopSignals();
    if (host::StopRequested()) return 1;
    host::RequestStop();
    // The stop is seen although StopSignal stays 0, so code that tests only the signal would miss
    // this kind of stop.
    return host::StopRequested() && host::StopSignal() == 0 ? 0 : 2;
  });
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A program waiting for a FIFO's reader sees the stop: open() is not restarted.
TEST(StopSignal, EndsTheWaitForAFifosReader) {
  test_support::TestFolder dir;
  if (std::string why = test_support::MakeFifo(dir / "fifo"); !why.empty()) GTEST_SKIP() << why;
  const std::string fifo = dir / "fifo";
  const int status = InChild([&fifo] {
    host::InstallStopSignals();
    const pthread_t waiting = pthread_self();
    std::thread interrupter([waiting] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      // Aimed at the thread that sits in open(). A signal sent to the whole process could be
      // handled by the interrupter thread and leave the open waiting.
      pthread_kill(waiting, SIGINT);
    });
    host::OutputFile file;
    // Nobody reads the FIFO, so this blocks until the signal comes about 100 ms later and must
    // then return an error. If the wait went on, InChild would kill the child at its deadline.
    const std::string error = file.Open(fifo);
    interrupter.join();
    return !error.empty() && host::StopSignal() == SIGINT ? 0 : 1;
  });
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
