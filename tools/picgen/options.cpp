/*
 * Checks the command line and turns its operands into an output folder and a font folder, with the
 * usage text and exit codes kept in one constant that the parser also reads.
 */
#include "tools/picgen/options.h"

#include "host/signals/stop_signal.h"

namespace picgen {
namespace {

constexpr cli::ExitCode kExitCodes[] = {
    {0, "the ten pictures were written"},
    {1, "a font could not be read, or a picture could not be written"},
    {cli::kExitUsage, "a bad command line"},
    {host::kExitInterrupted, "stopped by Ctrl-C; the pictures written are whole"},
    {host::kExitTerminated, "stopped by SIGTERM; the pictures written are whole"},
};

// The font path in this text repeats kDefaultFontDir, so change both together.
constexpr cli::ProgramInfo kProgram{
    "zwermpicgen",
    "OUTDIR [FONTDIR]",
    "Draws the demo's ten pictures as indexed PNGs, OUTDIR/01.png to OUTDIR/10.png,\n"
    "the same bytes on every build. FONTDIR holds the DejaVu fonts (default\n"
    "/usr/share/fonts/truetype/dejavu).",
    {},
    kExitCodes,
};

}  // namespace

const cli::ProgramInfo& PicgenProgram() { return kProgram; }

cli::Parsed<PicgenOptions> ParsePicgenOptions(int argc, const char* const* argv) {
  const cli::CommandLine line = cli::SplitCommandLine(kProgram.options, argc, argv);
  cli::Parsed<PicgenOptions> parsed{line.request, line.error, {}};  // no options of its own
  // Leaves before the operand checks, so a request that does not run the program is not faulted
  // for a missing OUTDIR.
  if (!parsed.Runs()) return parsed;
  if (line.operands.empty() || line.operands.size() > 2) {
    parsed.error = line.operands.empty() ? "no OUTDIR given" : "expected OUTDIR and at most a FONTDIR";
    return parsed;
  }
  // An empty FONTDIR is an error too and does not select the default. The folders are still filled
  // in below, so callers must check the error first.
  for (const std::string& operand : line.operands) {
    if (operand.empty()) parsed.error = "an empty path names no folder";
  }
  parsed.options.output_dir = line.operands[0];
  if (line.operands.size() == 2) parsed.options.font_dir = line.operands[1];
  return parsed;
}

}  // namespace picgen
