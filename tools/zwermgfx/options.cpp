/*
 * Turns the command line into one command with its paths, or into an error text. Options are read
 * first, then the first operand picks a row of the command table, whose limits decide how many
 * paths may follow. The command and its paths are stored only after these checks pass. The option
 * table serves both the parser and the program description, so the two can't drift apart.
 */
#include "tools/zwermgfx/options.h"

#include "host/cli/option_values.h"
#include "host/signals/stop_signal.h"
#include "tools/zwermgfx/commands.h"

namespace zwermgfx {
namespace {

enum Option { kForce };

constexpr cli::OptionSpec kOptions[] = {
    {kForce, "--force", "", "pack: replace OUT even when it is not a picture library"},
};

constexpr cli::ExitCode kExitCodes[] = {
    {kExitOk, "done"},
    {kExitError, "an input is corrupt, an output could not be written, or an output was refused"},
    {kExitInput,
     "a bad command line; an input that is missing, no regular file or too large; a picture or a "
     "library beyond the format's limits"},
    {host::kExitInterrupted, "stopped by Ctrl-C; only whole files are left"},
    {host::kExitTerminated, "stopped by SIGTERM; only whole files are left"},
    {host::kExitBrokenPipe, "the reader of the listing went away (a closed pipe)"},
};

constexpr cli::ProgramInfo kProgram{
    "zwermgfx",
    "pack [--force] OUT.gfx IN1.png [IN2.png ...]\n"
    "unpack LIB.gfx DIR\n"
    "list LIB.gfx",
    "Makes and inspects picture libraries (.gfx).\n"
    "  pack    packs the PNGs in order into OUT.gfx: indexed pictures keep their palette,\n"
    "          truecolour ones are reduced to 256 colours. OUT may not be one of the\n"
    "          inputs, and an existing OUT that is not a picture library is kept unless\n"
    "          --force is given.\n"
    "  unpack  writes one PNG per record into DIR (01.png, 02.png, ...)\n"
    "  list    shows each record's size and the palette entries its pixels use",
    kOptions,
    kExitCodes,
};

struct CommandForm {
  std::string_view name;
  Command command;
  size_t fewest_paths;
  size_t most_paths;
  std::string_view paths;  // for the error
};

// The largest size_t, so the upper limit check can't fail for pack.
constexpr size_t kAnyNumber = static_cast<size_t>(-1);
constexpr CommandForm kForms[] = {
    {"pack", Command::kPack, 2, kAnyNumber, "OUT.gfx and at least one PNG"},
    {"unpack", Command::kUnpack, 2, 2, "LIB.gfx and DIR"},
    {"list", Command::kList, 1, 1, "LIB.gfx"},
};

// Returns an empty string once the option is stored in c, an error text otherwise.
std::string Read(const cli::GivenOption& given, GfxCommand& c) {
  switch (static_cast<Option>(given.id)) {
    case kForce:
      c.force = true;
      return {};
  }
  return "unhandled option " + std::string(given.name);  // only if the table and the switch disagree
}

}  // namespace

const cli::ProgramInfo& GfxProgram() { return kProgram; }

cli::Parsed<GfxCommand> ParseGfxCommand(int argc, const char* const* argv) {
  const cli::CommandLine line = cli::SplitCommandLine(kOptions, argc, argv);
  cli::Parsed<GfxCommand> parsed = cli::ReadOptions<GfxCommand>(line, Read);
  // Hands back the outcome of ReadOptions as it is; the checks below could overwrite its error.
  if (!parsed.Runs()) return parsed;
  if (line.operands.empty()) {
    parsed.error = "no command given (pack, unpack or list)";
    return parsed;
  }
  const std::string& name = line.operands.front();
  for (const CommandForm& form : kForms) {
    if (name != form.name) continue;
    // Leaves out the command word: "pack OUT.gfx A.png" has three operands and a count of 2, the
    // fewest pack takes. The empty check above keeps the subtraction from wrapping.
    const size_t count = line.operands.size() - 1;
    // On either error the command keeps its default, kList, with no paths, so callers must look at
    // the error first.
    if (count < form.fewest_paths || count > form.most_paths) {
      parsed.error = std::string(form.name) + " takes " + std::string(form.paths);
    } else if (parsed.options.force && form.command != Command::kPack) {
      parsed.error = "--force is for pack only";
    } else {
      parsed.options.command = form.command;
      parsed.options.paths.assign(line.operands.begin() + 1, line.operands.end());
    }
    return parsed;
  }
  // Reached only when no name matched exactly, since a match returns from inside the loop.
  parsed.error = "unknown command " + cli::Quoted(name) + " (pack, unpack or list)";
  return parsed;
}

}  // namespace zwermgfx
