#include "tools/composer/options.h"

#include "host/signals/stop_signal.h"

namespace composer {
namespace {

enum Option { kDump };

constexpr cli::OptionSpec kOptions[] = {
    {kDump, "--dump", "", "print MODULE's header and patterns as score text instead"},
};

constexpr cli::ExitCode kExitCodes[] = {
    {0, "the module was written, or the dump printed"},
    {kExitScoreFault,
     "a bad command line; an input that is missing, no regular file or too large; a fault in the "
     "score (its place is named); a module that is the score or cannot be written"},
    {host::kExitInterrupted, "stopped by Ctrl-C; the module was not written"},
    {host::kExitTerminated, "stopped by SIGTERM; the module was not written"},
};

constexpr cli::ProgramInfo kProgram{
    "zwermcompose",
    "SCORE OUT.mod\n"
    "--dump MODULE",
    "Compiles a text score with synthesis recipes into a ProTracker module.\n"
    "The module is written beside OUT.mod and renamed over it only when complete.",
    kOptions,
    kExitCodes,
};

std::string Read(const cli::GivenOption& given, ComposeOptions& o) {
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
  if (!parsed.Runs()) return parsed;
  ComposeOptions& o = parsed.options;
  const size_t wanted = o.dump ? 1 : 2;
  if (line.operands.size() != wanted) {
    parsed.error = o.dump ? "--dump takes one MODULE" : "expected SCORE and OUT.mod";
    return parsed;
  }
  o.input = line.operands[0];
  if (!o.dump) o.output = line.operands[1];
  return parsed;
}

}  // namespace composer
