#pragma once
// Runs the built zwermplay as a process of its own, so that signals and the
// real standard streams can be tried.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/host/zwermplay/run_zwermplay.h"

namespace zwermplay_test {

using Environment = std::vector<std::pair<std::string, std::string>>;

inline const std::string kProgram = std::string(ZV_BIN_DIR) + "/zwermplay";

struct ProgramRun {
  int exit_code = -1;
  std::string out;
  std::string err;
  double seconds = 0;  // host time from start to exit
};

// A signal sent once, when `due` first holds (asked every few milliseconds).
struct Interrupt {
  int signal = SIGINT;
  std::function<bool()> due;

  static Interrupt After(std::chrono::milliseconds delay, int signal = SIGINT) {
    const auto at = std::chrono::steady_clock::now() + delay;
    return {signal, [at] { return std::chrono::steady_clock::now() >= at; }};
  }
};

inline std::string FileText(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return {};
  std::string text = ReadStream(file);
  std::fclose(file);
  return text;
}

// The child's side: the environment, default stop signals (a test runner may
// ignore them, and an ignored signal stays ignored), then the program.
[[noreturn]] inline void ExecProgram(const std::vector<std::string>& args, const Environment& environment) {
  for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  std::vector<char*> argv{const_cast<char*>(kProgram.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(kProgram.c_str(), argv.data());
  _exit(127);
}

inline int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// A run still going after this long is killed, so no test can hang.
inline constexpr std::chrono::seconds kLongestRun{60};

// Runs zwermplay with its output to files in dir, sending the interrupt when it is due.
inline ProgramRun RunProgram(const std::filesystem::path& dir, const std::vector<std::string>& args,
                             const Environment& environment,
                             std::optional<Interrupt> interrupt = std::nullopt) {
  const auto out_path = dir / "stdout";
  const auto err_path = dir / "stderr";
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0) _exit(126);
    ExecProgram(args, environment);
  }
  ProgramRun run;
  if (pid < 0) return run;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() - start > kLongestRun) kill(pid, SIGKILL);
    if (interrupt && interrupt->due()) {
      kill(pid, interrupt->signal);
      interrupt.reset();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.exit_code = ExitCode(status);
  run.out = FileText(out_path);
  run.err = FileText(err_path);
  return run;
}

}  // namespace zwermplay_test
