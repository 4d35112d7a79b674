// zwermcompose SCORE OUT.mod  -- compile a score into a module.
// zwermcompose --dump MODULE  -- print a module's header and patterns as score text.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/composer/composer.h"
#include "tools/composer/module_reader.h"
#include "tools/composer/options.h"

namespace {

using composer::kExitScoreFault;

bool ReadFile(const std::string& path, std::string& contents) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

int Dump(const std::string& path) {
  std::string contents;
  if (!ReadFile(path, contents)) {
    std::cerr << path << ": cannot read the file\n";
    return kExitScoreFault;
  }
  std::string error;
  auto module = composer::ReadModule(std::vector<uint8_t>(contents.begin(), contents.end()), &error);
  if (!module) {
    std::cerr << path << ": " << error << "\n";
    return kExitScoreFault;
  }
  std::cout << composer::FormatModule(*module);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const cli::Parsed<composer::ComposeOptions> parsed = composer::ParseComposeOptions(argc, argv);
  if (auto reply = cli::ReplyBeforeRun(composer::ComposeProgram(), parsed)) {
    return cli::Deliver(*reply, stdout, stderr);
  }
  const composer::ComposeOptions& options = parsed.options;
  if (options.dump) return Dump(options.input);
  std::string text;
  if (!ReadFile(options.input, text)) {
    std::cerr << options.input << ": cannot read the score\n";
    return kExitScoreFault;
  }
  const composer::CompileResult result = composer::CompileScore(text, options.input);
  if (!result.ok()) {
    std::cerr << result.error << "\n";
    return kExitScoreFault;
  }
  // Write beside the target and rename, so a failed run never leaves half a module.
  const std::string temporary = options.output + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(result.module.data()),
              static_cast<std::streamsize>(result.module.size()));
    if (!out) {
      std::cerr << options.output << ": cannot write the module\n";
      return kExitScoreFault;
    }
  }
  if (std::rename(temporary.c_str(), options.output.c_str()) != 0) {
    std::cerr << options.output << ": cannot write the module\n";
    return kExitScoreFault;
  }
  return 0;
}
