/*
 * Forks and execs a program, then follows it by its pid. Running reaps a child that has ended and
 * keeps the result in exit_code_; Wait polls through it, and State words the result. Once
 * exit_code_ is set the pid has been reaped and may be reused, so it must not be signalled again.
 */
#include "tests/support/background_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace test_support {

BackgroundProgram::BackgroundProgram(const std::vector<std::string>& argv,
                                     const std::filesystem::path& folder, const std::filesystem::path& out,
                                     const std::filesystem::path& err, const Environment& environment) {
  pid_ = fork();
  if (pid_ != 0) return;
  // Opened before chdir, so relative output paths count from the test's own working folder.
  const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out_fd < 0 || err_fd < 0 || dup2(out_fd, STDOUT_FILENO) < 0 || dup2(err_fd, STDERR_FILENO) < 0)
    _exit(126);
  close(STDIN_FILENO);
  if (chdir(folder.c_str()) != 0) _exit(126);
  for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  // _exit skips the exit handlers and stdio buffers copied from the test process.
  _exit(127);
}

BackgroundProgram::~BackgroundProgram() {
  if (pid_ > 0 && !exit_code_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool BackgroundProgram::Running() {
  if (exit_code_) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  // An ending by signal 9 is stored as -9, which keeps it apart from exit codes 0 to 255.
  exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  return false;
}

std::optional<int> BackgroundProgram::Wait(std::chrono::steady_clock::duration limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (Running()) {
    if (std::chrono::steady_clock::now() >= until) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      // Recorded although the caller gets nullopt, so that State can tell the ending and the
      // destructor leaves the pid alone.
      exit_code_ = -SIGKILL;
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return exit_code_;
}

std::string BackgroundProgram::State() {
  if (Running()) return "still running";
  if (*exit_code_ < 0) return "killed by signal " + std::to_string(-*exit_code_);
  return "ended with exit code " + std::to_string(*exit_code_);
}

}  // namespace test_support
