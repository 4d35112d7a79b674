#pragma once
// The command-line convention every program of the project follows: long
// options as `--name VALUE` or `--name=VALUE`, operands anywhere (all of them
// after `--`), `--help` and `--version` answered on standard output with exit
// code 0, and a bad command line answered with one line on standard error and
// exit code 2.
//
// Splitting the words is shared; what the values mean is each program's own,
// so a program's parse stays a pure function from argv to options or an error.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

inline constexpr int kExitUsage = 2;

struct OptionSpec {
  int id;                       // the program's own name for the option
  std::string_view name;        // "--scale"
  std::string_view value_name;  // "N" for an option that takes a value; empty for a switch
  std::string_view help;        // one line for --help
};

// What the command line asks for once its words are understood.
enum class Request { kRun, kHelp, kVersion };

struct GivenOption {
  int id;
  std::string_view name;
  std::string value;  // empty for a switch
};

struct CommandLine {
  Request request = Request::kRun;
  std::vector<GivenOption> options;   // in the order given, so a repeated option's last value wins
  std::vector<std::string> operands;  // the words that are not options, in order
  std::string error;                  // one line naming the problem; empty when understood
};

// Splits argv (argv[0] is the program) by the program's option table. --help
// (or -h) and --version end the reading where they stand, so anything after
// them is not judged. A value is never taken from a following word that
// starts with "--" (`--wav --fast` is a forgotten value, not a file named
// "--fast"); `--wav=--fast` says it is meant.
CommandLine SplitCommandLine(std::span<const OptionSpec> table, int argc, const char* const* argv);

// A program's parse: its options, or what it was asked instead.
template <typename Options>
struct Parsed {
  Request request = Request::kRun;
  std::string error;  // empty when the command line was understood
  Options options;

  // True while the command line is understood and asks for a run.
  bool Runs() const { return request == Request::kRun && error.empty(); }
};

// The start of every program's parse: the split's request or error, or else
// each given option read in order by `read` (which returns an error, or an
// empty string when it took the value), stopping at the first error.
template <typename Options, typename Read>
Parsed<Options> ReadOptions(const CommandLine& line, Read&& read) {
  Parsed<Options> parsed{line.request, line.error, {}};
  if (!parsed.Runs()) return parsed;
  for (const GivenOption& given : line.options) {
    parsed.error = read(given, parsed.options);
    if (!parsed.error.empty()) break;
  }
  return parsed;
}

}  // namespace cli
