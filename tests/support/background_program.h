#pragma once
// A program started in the background while a test drives it (an X server,
// a window manager, the demo in its window), its output in files: ended by
// the test, or killed when it outlives its wait or the test.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace test_support {

class BackgroundProgram {
 public:
  // argv[0] is looked up on PATH; standard input is closed.
  BackgroundProgram(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                    const std::filesystem::path& out, const std::filesystem::path& err,
                    const Environment& environment = {});
  ~BackgroundProgram();
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

  pid_t Pid() const { return pid_; }
  bool Running();
  // The exit code (minus the signal for one that killed it) once it has
  // ended within `limit`; killed otherwise.
  std::optional<int> Wait(std::chrono::steady_clock::duration limit);
  // For a failure's message: running, or how it ended.
  std::string State();

 private:
  pid_t pid_ = -1;
  std::optional<int> exit_code_;
};

}  // namespace test_support
