/*
 * Describes the command line in tables and turns argv into ComposeOptions. SplitCommandLine
 * separates options and operands by the option table, and Read applies an option to the result.
 * The operands are looked at last, because --dump changes what they stand for.
 */
#include "tools/composer/options.h"

#include "host/signals/stop_signal.h"

namespace composer {
namespace {

// The id ties a row of kOptions to a case in Read, so a new option needs all three.
enum Option { kDump };

constexpr cli::OptionSpec kOptions[] = {
    {kDump, "--dump", "", "write MODULE as a score and WAV samples in OUTDIR (new or empty) instead"},
};

// One code covers command-line, file and score faults, so a script cannot tell these apart by the
// code alone.
constexpr cli::ExitCode kExitCodes[] = {
    {0, "the module was written, or the dump"},
    {kExitScoreFault,
     "a bad command line; an input that is missing, no regular file or too large; a fault in the "
     "score (its place is named); a module that is the score or cannot be written; a module that "
     "cannot be dumped, or a dump folder that is not empty"},
    {host::kExitInterrupted, "stopped by Ctrl-C; the module (or the dump) was not written"},
    {host::kExitTerminated, "stopped by SIGTERM; the module (or the dump) was not written"},
};

constexpr cli::ProgramInfo kProgram{
    "zwermcompose",
    "SCORE OUT.mod\n"
    "--dump MODULE OUTDIR",
    "Compiles a text score with synthesis recipes into a ProTracker module.\n"
    "The module is written beside OUT.mod and renamed over it only when complete.\n"
    "--dump writes a score that compiles back to MODULE byte for byte.",
    kOptions,
    kExitCodes,
};

std::string Read(const cli::GivenOption& given, ComposeOptions& o) {
  // Without a default case a compiler can warn about an Option that is not handled.
  switch (static_cast<Option>(given.id)) {
    case kDump:
      o.dump = true;
      return {};
  }
  return "unhandled option " + std::string(given.name);  // only if the table and the switch disagree
}

}  // namespace

const cli::ProgramInfo& ComposeProgram() { return kProgram; }

cli::Parsed<ComposeOptions> ParseComposeOptions(int argc, const char* const* argv) {
  const cli::CommandLine line = cli::SplitCommandLine(kOptions, argc, argv);
  cli::Parsed<ComposeOptions> parsed = cli::ReadOptions<ComposeOptions>(line, Read);
  // Returns before the operands are counted, so an outcome already settled is not replaced by a
  // complaint about them.
  if (!parsed.Runs()) return parsed;
  ComposeOptions& o = parsed.options;
  if (line.operands.size() != 2) {
    parsed.error = o.dump ? "--dump takes MODULE and OUTDIR" : "expected SCORE and OUT.mod";
    return parsed;
  }
  // SCORE and OUT.mod when compiling, MODULE and OUTDIR with --dump; `dump` tells which.
  o.input = line.operands[0];
  o.output = line.operands[1];
  return parsed;
}

}  // namespace composer
