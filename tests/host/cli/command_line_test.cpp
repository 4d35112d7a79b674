// Splitting a command line by an option table: the forms of a value, the
// operands, and every way a command line can be wrong.
#include "host/cli/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace cli {
namespace {

// These ids come back in GivenOption::id, which lets a reader tell options apart without comparing
// names.
enum { kFast, kWav, kScale };
// An empty third field makes an option a switch that refuses a value. Otherwise the option
// requires one, and the field is the name shown in the error, as in "--wav needs a value (FILE)".
constexpr OptionSpec kTable[] = {
    {kFast, "--fast", "", "a switch"},
    {kWav, "--wav", "FILE", "an option with a value"},
    {kScale, "--scale", "N", "a number"},
};

using Given = std::vector<std::pair<std::string, std::string>>;

// One command line without its program name, and everything the split should return for it. An
// empty error means the line was accepted.
struct Case {
  std::vector<const char*> args;
  Request request;
  Given options;
  std::vector<std::string> operands;
  std::string error;
};

TEST(SplitCommandLine, FormsOfOptionsAndOperands) {
  // A value in the next word may be "-" or "-2", but "--fast" there is not taken as one. After "="
  // anything goes, even nothing, and only the first "=" splits, so "--wav=x=y" gives "x=y". A
  // repeated option is kept each time, in order, and after "--" every word is an operand.
  const Case cases[] = {
      {{}, Request::kRun, {}, {}, ""},
      {{"--fast"}, Request::kRun, {{"--fast", ""}}, {}, ""},
      {{"--wav", "a.wav"}, Request::kRun, {{"--wav", "a.wav"}}, {}, ""},
      {{"--wav=a.wav"}, Request::kRun, {{"--wav", "a.wav"}}, {}, ""},
      {{"--wav="}, Request::kRun, {{"--wav", ""}}, {}, ""},
      {{"--wav=x=y"}, Request::kRun, {{"--wav", "x=y"}}, {}, ""},
      {{"--wav=--fast"}, Request::kRun, {{"--wav", "--fast"}}, {}, ""},
      {{"--wav", "-"}, Request::kRun, {{"--wav", "-"}}, {}, ""},
      {{"--scale", "-2"}, Request::kRun, {{"--scale", "-2"}}, {}, ""},
      {{"--wav", "a", "--wav", "b"}, Request::kRun, {{"--wav", "a"}, {"--wav", "b"}}, {}, ""},
      {{"in", "--fast", "out"}, Request::kRun, {{"--fast", ""}}, {"in", "out"}, ""},
      {{"-"}, Request::kRun, {}, {"-"}, ""},
      {{"--", "--fast", "-x"}, Request::kRun, {}, {"--fast", "-x"}, ""},
      {{"--help"}, Request::kHelp, {}, {}, ""},
      {{"-h"}, Request::kHelp, {}, {}, ""},
      {{"--version"}, Request::kVersion, {}, {}, ""},
      // Reading ends at --help: what follows is not judged.
      {{"--fast", "--help", "--no-such"}, Request::kHelp, {{"--fast", ""}}, {}, ""},
  };
  for (const Case& c : cases) {
    // The first word stands for the program's name and is not split.
    std::vector<const char*> argv{"program"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const CommandLine line = SplitCommandLine(kTable, static_cast<int>(argv.size()), argv.data());
    // The label is the first argument; calling front() on an empty list would be undefined, hence
    // the check.
    const std::string where = c.args.empty() ? "(nothing)" : c.args.front();
    EXPECT_EQ(line.error, c.error) << where;
    EXPECT_EQ(line.request, c.request) << where;
    Given given;
    for (const GivenOption& option : line.options) given.emplace_back(option.name, option.value);
    EXPECT_EQ(given, c.options) << where;
    EXPECT_EQ(line.operands, c.operands) << where;
  }
}

TEST(SplitCommandLine, ErrorsNameTheWord) {
  // A value is missing both when the line ends and when another option follows. Unknown options
  // are named without their "=" part.
  const std::pair<std::vector<const char*>, std::string> cases[] = {
      {{"--no-such"}, "unknown option '--no-such'"},
      {{"--no-such=3"}, "unknown option '--no-such'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--fas"}, "unknown option '--fas'"},  // no guessing from a prefix
      {{"--wav"}, "--wav needs a value (FILE)"},
      {{"--wav", "--fast"}, "--wav needs a value (FILE)"},
      {{"--fast=1"}, "--fast takes no value"},
      {{"--help=1"}, "--help takes no value"},
      {{"--version=yes"}, "--version takes no value"},
      {{"--no-such", "--help"}, "unknown option '--no-such'"},  // an error before --help stands
      // A word made to hold escape codes reaches the terminal without them.
      {{"--\x1b]0;owned\x07"}, "unknown option '--.]0;owned.'"},
      {{"-\x1b[2J"}, "unknown option '-.[2J'"},
  };
  for (const auto& [args, error] : cases) {
    std::vector<const char*> argv{"program"};
    argv.insert(argv.end(), args.begin(), args.end());
    const CommandLine line = SplitCommandLine(kTable, static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(line.error, error) << args.front();
    // A failed split still says kRun, even with --help later on the line, so a caller must look at
    // the error as well as the request.
    EXPECT_EQ(line.request, Request::kRun) << args.front();
  }
}

TEST(ReadOptions, StopsAtTheFirstRefusedValue) {
  const char* argv[] = {"program", "--wav", "a", "--scale", "x", "--wav", "b"};
  const CommandLine line = SplitCommandLine(kTable, 7, argv);
  std::vector<std::string> seen;
  // The callback returns an empty string to accept a value and a message to refuse it. This one
  // refuses whatever --scale is given.
  const Parsed<int> parsed = ReadOptions<int>(line, [&](const GivenOption& given, int&) -> std::string {
    seen.push_back(given.value);
    return given.id == kScale ? "bad scale" : "";
  });
  EXPECT_EQ(parsed.error, "bad scale");
  EXPECT_FALSE(parsed.Runs());
  // The second --wav never reaches the callback, because reading ended at "x".
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "x"}));
}

}  // namespace
}  // namespace cli
