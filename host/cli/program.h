#pragma once
// What every program says about itself: its --help text, its --version line,
// and the answer to a command line that asks for one of them or that was not
// understood.

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/cli/command_line.h"

namespace cli {

struct ExitCode {
  int code;
  std::string_view meaning;
};

// A key an interactive program takes, for the "keys:" section of --help.
struct KeyHelp {
  std::string_view keys;     // "Space, P": each name as the man page's KEYS section shows it
  std::string_view meaning;  // one line for --help
};

struct ProgramInfo {
  std::string_view name;                // "zwermvonk"
  std::string_view usage;               // the lines after "usage: ", one form per line, without the name
  std::string_view about;               // a few lines on what it does
  std::span<const OptionSpec> options;  // --help and --version are added
  std::span<const ExitCode> exit_codes;
  std::span<const KeyHelp> keys = {};  // none for a program that reads no keys
};

// "zwermvonk 0.1.0\n": the name and the project's version.
std::string VersionText(const ProgramInfo& program);
std::string HelpText(const ProgramInfo& program);
// "zwermvonk: <error> (try --help)\n"
std::string UsageErrorText(const ProgramInfo& program, std::string_view error);

// The answer a program gives before any work: the help or the version on
// standard output with exit code 0, or the error on standard error with exit
// code 2. None when the command line asks for a run.
struct Reply {
  int exit_code;
  bool on_standard_error;
  std::string text;
};
std::optional<Reply> ReplyBeforeRun(const ProgramInfo& program, Request request, std::string_view error);

template <typename Options>
std::optional<Reply> ReplyBeforeRun(const ProgramInfo& program, const Parsed<Options>& parsed) {
  return ReplyBeforeRun(program, parsed.request, parsed.error);
}

// Writes the reply to the stream it belongs on; returns its exit code.
int Deliver(const Reply& reply, std::FILE* out, std::FILE* err);

}  // namespace cli
