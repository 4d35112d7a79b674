#pragma once
// Runs a built program as a user would: in a folder of the test's choosing,
// with its standard output and error captured, optionally watched and sent a
// signal while it runs, and killed if it outlives a time limit so that no
// test can hang.

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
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

  static Interrupt After(std::chrono::milliseconds delay, int signal = SIGINT);
};

// Called every few milliseconds while the program runs, with the host
// seconds since its start and what it has written so far; returns a signal
// to send it now, or 0.
using Watch = std::function<int(double seconds, const std::string& out, const std::string& err)>;

// The child's side of a run: the environment, the stop signals at their
// defaults (a test runner may ignore them, and an ignored one stays ignored
// in the program), then the program.
[[noreturn]] void ExecProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                              const Environment& environment);

// All of a temporary file's text.
std::string ReadStream(std::FILE* file);

// Output goes to unnamed temporary files, so nothing appears in `folder`
// but what the program itself makes there.
ProgramRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& folder, const Environment& environment = {},
                      std::chrono::seconds time_limit = std::chrono::seconds(60),
                      std::optional<Interrupt> interrupt = std::nullopt, const Watch& watch = nullptr);

// Runs a program as RunProgram does, but with standard input, output and
// error all on one new pseudo-terminal, in raw mode so that the bytes are as
// written; `out` holds everything the terminal showed.
ProgramRun RunOnTerminal(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::filesystem::path& folder, const Environment& environment = {},
                         std::chrono::seconds time_limit = std::chrono::seconds(60));

std::string FirstLine(const std::string& text);

}  // namespace test_support
