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

namespace {

constexpr int kUsageError = 1;
constexpr int kCompileError = 2;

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
    return kCompileError;
  }
  std::string error;
  auto module = composer::ReadModule(std::vector<uint8_t>(contents.begin(), contents.end()), &error);
  if (!module) {
    std::cerr << path << ": " << error << "\n";
    return kCompileError;
  }
  std::cout << composer::FormatModule(*module);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "--dump") return Dump(args[1]);
  if (args.size() != 2) {
    std::cerr << "usage: zwermcompose SCORE OUT.mod\n       zwermcompose --dump MODULE\n";
    return kUsageError;
  }
  std::string text;
  if (!ReadFile(args[0], text)) {
    std::cerr << args[0] << ": cannot read the score\n";
    return kCompileError;
  }
  const composer::CompileResult result = composer::CompileScore(text, args[0]);
  if (!result.ok()) {
    std::cerr << result.error << "\n";
    return kCompileError;
  }
  // Write beside the target and rename, so a failed run never leaves half a module.
  const std::string temporary = args[1] + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(result.module.data()),
              static_cast<std::streamsize>(result.module.size()));
    if (!out) {
      std::cerr << args[1] << ": cannot write the module\n";
      return kCompileError;
    }
  }
  if (std::rename(temporary.c_str(), args[1].c_str()) != 0) {
    std::cerr << args[1] << ": cannot write the module\n";
    return kCompileError;
  }
  return 0;
}
