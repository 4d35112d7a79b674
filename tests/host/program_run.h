#pragma once
// Runs a built program as a user would: in a folder of the test's choosing,
// with its standard output and error captured, optionally sent a signal
// while it runs, and killed if it outlives a time limit so that no test can
// hang.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace test_support {

using Environment = std::vector<std::pair<std::string, std::string>>;

struct ProgramRun {
  int exit_code = -1;  // -1 when killed by a signal or by the time limit
  bool timed_out = false;
  std::string out;
  std::string err;
  double seconds = 0;  // host time from start to exit
};

// A signal sent once while the program runs, when `due` first holds (asked
// every few milliseconds).
struct Interrupt {
  int signal = SIGINT;
  std::function<bool()> due;

  static Interrupt After(std::chrono::milliseconds delay, int signal = SIGINT) {
    const auto at = std::chrono::steady_clock::now() + delay;
    return {signal, [at] { return std::chrono::steady_clock::now() >= at; }};
  }
};

// The child's side of a run: the environment, the stop signals at their
// defaults (a test runner may ignore them, and an ignored one stays ignored
// in the program), then the program.
[[noreturn]] inline void ExecProgram(const std::filesystem::path& program,
                                     const std::vector<std::string>& args, const Environment& environment) {
  for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

inline std::string ReadStream(std::FILE* file) {
  std::rewind(file);
  std::string text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  return text;
}

// Output goes to unnamed temporary files, so nothing appears in `folder`
// but what the program itself makes there.
inline ProgramRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                             const std::filesystem::path& folder, const Environment& environment = {},
                             std::chrono::seconds time_limit = std::chrono::seconds(60),
                             std::optional<Interrupt> interrupt = std::nullopt) {
  ProgramRun run;
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  if (out == nullptr || err == nullptr) return run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (dup2(fileno(out), STDOUT_FILENO) < 0 || dup2(fileno(err), STDERR_FILENO) < 0) _exit(126);
    if (chdir(folder.c_str()) != 0) _exit(126);
    ExecProgram(program, args, environment);
  }
  if (pid > 0) {
    const auto deadline = start + time_limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        run.timed_out = true;
        break;
      }
      if (interrupt && interrupt->due()) {
        kill(pid, interrupt->signal);
        interrupt.reset();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!run.timed_out && WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.out = ReadStream(out);
  run.err = ReadStream(err);
  std::fclose(out);
  std::fclose(err);
  return run;
}

// A fresh, empty folder for one test, removed with it.
class TestFolder {
 public:
  TestFolder() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() / ("zv_" + std::string(test->test_suite_name()) + "." +
                                                      test->name() + "." + std::to_string(getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TestFolder() { std::filesystem::remove_all(path_); }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Runs a program as RunProgram does, but with standard input, output and
// error all on one new pseudo-terminal, in raw mode so that the bytes are as
// written; `out` holds everything the terminal showed.
inline ProgramRun RunOnTerminal(const std::filesystem::path& program, const std::vector<std::string>& args,
                                const std::filesystem::path& folder, const Environment& environment = {},
                                std::chrono::seconds time_limit = std::chrono::seconds(60)) {
  ProgramRun run;
  termios modes{};
  cfmakeraw(&modes);
  winsize size{};
  size.ws_col = 200;
  size.ws_row = 50;
  int terminal = -1;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = forkpty(&terminal, nullptr, &modes, &size);
  if (pid < 0) return run;
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    ExecProgram(program, args, environment);
  }
  const auto deadline = start + time_limit;
  char buffer[4096];
  for (;;) {
    pollfd readable{terminal, POLLIN, 0};
    const int left_ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
            .count());
    if (left_ms <= 0 || poll(&readable, 1, left_ms) <= 0) {
      kill(pid, SIGKILL);
      run.timed_out = true;
      break;
    }
    // Read until the program's side is closed (EIO on Linux once it has exited).
    const ssize_t n = read(terminal, buffer, sizeof buffer);
    if (n <= 0) break;
    run.out.append(buffer, static_cast<size_t>(n));
  }
  close(terminal);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!run.timed_out && WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return run;
}

inline std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace test_support
