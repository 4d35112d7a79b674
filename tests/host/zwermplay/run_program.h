/*
 * Gives tests a fixed program path and thin wrappers over the shared process helpers, so that a
 * caller supplies just arguments, environment and folder. RunZwermplay hands back a ProgramRun,
 * while ExecProgram and ExitCode serve a test that handles the process and its wait status itself.
 */
#pragma once
// Runs the built zwermplay as a process of its own.

#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/program_run.h"

namespace zwermplay_test {

using test_support::Environment;
using test_support::Interrupt;
using test_support::ProgramRun;

inline const std::string kProgram = std::string(ZV_BIN_DIR) + "/zwermplay";

// Runs it in dir.
inline ProgramRun RunZwermplay(const std::filesystem::path& dir, const std::vector<std::string>& args,
                               const Environment& environment,
                               std::optional<Interrupt> interrupt = std::nullopt) {
  return test_support::RunProgram(kProgram, args, dir, environment, std::chrono::seconds(60),
                                  std::move(interrupt));
}

[[noreturn]] inline void ExecProgram(const std::vector<std::string>& args, const Environment& environment) {
  test_support::ExecProgram(kProgram, args, environment);
}

// The status is the raw value from a wait call; -1 stands for a process that did not exit
// normally, such as one ended by a signal, and no real exit code (0 to 255) equals it.
inline int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace zwermplay_test
