#pragma once
// The zwermgfx command line: one command and its paths.

#include <string>
#include <vector>

#include "host/cli/command_line.h"
#include "host/cli/program.h"

namespace zwermgfx {

enum class Command { kPack, kUnpack, kList };

struct GfxCommand {
  Command command = Command::kList;
  std::vector<std::string> paths;  // pack: OUT then the pictures; unpack: LIB, DIR; list: LIB
  bool force = false;              // pack may replace an existing file that is not a picture library
};

cli::Parsed<GfxCommand> ParseGfxCommand(int argc, const char* const* argv);
const cli::ProgramInfo& GfxProgram();

}  // namespace zwermgfx
