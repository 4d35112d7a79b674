// Any command line for the five programs' option parsers: the input split at
// each zero byte into the arguments after the program's name (none when it is
// empty). Paths are the programs' to judge when they open them. Each parser
// either names what is wrong in one line, or answers --help or --version, or
// gives options within the ranges it promises, and never touches memory it
// does not own.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/zwermplay/options.h"
#include "host/zwermvonk/options.h"
#include "tools/composer/options.h"
#include "tools/picgen/options.h"
#include "tools/zwermgfx/options.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

constexpr size_t kMostArguments = 32;

using Argv = std::vector<const char*>;

// Whether some argument holds a line end: the parsers quote the words they
// refuse as they were given, so such a word makes the error more than a line.
bool words_hold_line_ends = false;

// What every parse promises, whatever the program; true when it runs.
template <typename Options>
bool Runs(const cli::Parsed<Options>& parsed) {
  if (!words_hold_line_ends) Require(parsed.error.find('\n') == std::string::npos);
  return parsed.Runs();
}

void CheckZwermvonk(const Argv& argv) {
  const auto parsed = host::ParseDemoOptions(static_cast<int>(argv.size()), argv.data());
  if (!Runs(parsed)) return;
  const host::DemoOptions& o = parsed.options;
  Require(o.scale >= 1 && o.scale <= 16);
  if (o.heap_kib) Require(*o.heap_kib >= 1 && *o.heap_kib <= 4096);
  if (o.max_seconds) Require(std::isfinite(*o.max_seconds) && *o.max_seconds > 0 && *o.max_seconds <= 1e6);
}

void CheckZwermplay(const Argv& argv) {
  const auto parsed = zwermplay::ParseOptions(static_cast<int>(argv.size()), argv.data());
  if (!Runs(parsed)) return;
  const zwermplay::Options& o = parsed.options;
  if (o.seconds) Require(std::isfinite(*o.seconds) && *o.seconds > 0 && *o.seconds <= 1e6);
  if (o.loops) Require(*o.loops >= 1 && *o.loops <= 1000);
}

// The tools take operands; what they promise is how many of each command.
void CheckTools(const Argv& argv) {
  const int argc = static_cast<int>(argv.size());
  if (const auto gfx = zwermgfx::ParseGfxCommand(argc, argv.data()); Runs(gfx)) {
    const size_t paths = gfx.options.paths.size();
    switch (gfx.options.command) {
      case zwermgfx::Command::kPack:
        Require(paths >= 2);
        break;
      case zwermgfx::Command::kUnpack:
        Require(paths == 2);
        break;
      case zwermgfx::Command::kList:
        Require(paths == 1);
        break;
    }
  }
  Runs(composer::ParseComposeOptions(argc, argv.data()));
  Runs(picgen::ParsePicgenOptions(argc, argv.data()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> arguments;
  if (size > 0) arguments.emplace_back();
  for (size_t i = 0; i < size && arguments.size() <= kMostArguments; ++i) {
    if (data[i] == 0) {
      arguments.emplace_back();
    } else {
      arguments.back() += static_cast<char>(data[i]);
    }
  }
  Argv argv{"program"};
  words_hold_line_ends = false;
  for (const std::string& argument : arguments) {
    argv.push_back(argument.c_str());
    words_hold_line_ends = words_hold_line_ends || argument.find('\n') != std::string::npos;
  }
  CheckZwermvonk(argv);
  CheckZwermplay(argv);
  CheckTools(argv);
  return 0;
}
