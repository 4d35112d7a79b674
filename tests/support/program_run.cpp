/*
 * Two ways to run a child under a time limit, both ending in ExecProgram after the fork.
 * RunProgram sends output to temporary files and polls the child every 2 ms, which leaves room for
 * the interrupt and the watch; RunOnTerminal reads a pseudo-terminal until it closes. Either way
 * the child is reaped before the result is returned.
 */
#include "tests/support/program_run.h"

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace test_support {
namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Appends what the file holds beyond the text read so far.
void ReadOn(std::FILE* file, std::string* text) {
  char buffer[4096];
  // pread leaves the file position alone. The child shares that position through its inherited
  // descriptors, so a plain read or seek here would move the place where it writes next. The
  // text's length serves as the offset, so repeated calls neither skip nor repeat bytes.
  for (ssize_t n; (n = pread(fileno(file), buffer, sizeof buffer, static_cast<off_t>(text->size()))) > 0;) {
    text->append(buffer, static_cast<size_t>(n));
  }
}

}  // namespace

Interrupt Interrupt::After(std::chrono::milliseconds delay, int signal) {
  // The delay counts from this call, not from the program's start.
  const auto at = std::chrono::steady_clock::now() + delay;
  return {signal, [at] { return std::chrono::steady_clock::now() >= at; }};
}

void ExecProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                 const Environment& environment) {
  // Runs in the forked child, so the test's own environment stays as it was.
  for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  // The program's path becomes argv[0], so args holds only what follows it. execv does not search
  // PATH, and a relative path counts from the folder the child has already changed to.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

std::string ReadStream(std::FILE* file) {
  // Text still in the stream's buffer would be invisible to pread, which works on the descriptor.
  std::fflush(file);
  std::string text;
  ReadOn(file, &text);
  return text;
}

ProgramRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& folder, const Environment& environment,
                      std::chrono::seconds time_limit, std::optional<Interrupt> interrupt,
                      const Watch& watch) {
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
    // waitpid gives 0 while the child is still running.
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        run.timed_out = true;
        break;
      }
      if (interrupt && interrupt->due()) {
        kill(pid, interrupt->signal);
        // Cleared so that the signal goes out only once.
        interrupt.reset();
      }
      if (watch) {
        ReadOn(out, &run.out);
        ReadOn(err, &run.err);
        if (const int signal = watch(SecondsSince(start), run.out, run.err); signal != 0) kill(pid, signal);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A child ended by a signal leaves exit_code at -1.
    if (!run.timed_out && WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  }
  run.seconds = SecondsSince(start);
  // Fetches what was written after the last poll, or everything if there was no watch.
  ReadOn(out, &run.out);
  ReadOn(err, &run.err);
  // One last call shows the watch the complete output; its answer is ignored because the program
  // has ended.
  if (watch) watch(run.seconds, run.out, run.err);
  std::fclose(out);
  std::fclose(err);
  return run;
}

ProgramRun RunOnTerminal(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::filesystem::path& folder, const Environment& environment,
                         std::chrono::seconds time_limit) {
  ProgramRun run;
  termios modes{};
  cfmakeraw(&modes);
  winsize size{};
  // A fixed size keeps output from depending on the terminal the tests run in.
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
    // Worked out anew on each turn, so a program that keeps printing cannot stretch the limit.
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
  // Reaps the child after either way out of the loop, killed or ended by itself.
  waitpid(pid, &status, 0);
  if (!run.timed_out && WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  run.seconds = SecondsSince(start);
  return run;
}

// Without a newline find gives npos, and substr then returns the whole text.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace test_support
