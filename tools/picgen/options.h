#pragma once
// The zwermpicgen command line: the folder to draw into and the fonts' folder.

#include <string>

#include "host/cli/command_line.h"
#include "host/cli/program.h"

namespace picgen {

inline constexpr const char* kDefaultFontDir = "/usr/share/fonts/truetype/dejavu";

struct PicgenOptions {
  std::string output_dir;
  std::string font_dir = kDefaultFontDir;
};

cli::Parsed<PicgenOptions> ParsePicgenOptions(int argc, const char* const* argv);
const cli::ProgramInfo& PicgenProgram();

}  // namespace picgen
