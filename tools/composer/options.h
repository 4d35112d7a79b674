#pragma once
// The zwermcompose command line: compile a score, or dump a module as one.

#include <string>

#include "host/cli/command_line.h"
#include "host/cli/program.h"

namespace composer {

struct ComposeOptions {
  bool dump = false;
  std::string input;   // the score, or with dump the module
  std::string output;  // the module to write, or with dump the folder
};

cli::Parsed<ComposeOptions> ParseComposeOptions(int argc, const char* const* argv);
const cli::ProgramInfo& ComposeProgram();

inline constexpr int kExitScoreFault =
    2;  // an input that cannot be read, a fault in the score, a failed write

}  // namespace composer
