// Any text at all as a score: the composer either names the first fault as
// "file:line:column: message" on one line, or writes a module that reads
// back whole with nothing left over and that --dump can write back as a
// score, and it never touches memory it does not own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/module/module_reader.h"
#include "tools/composer/composer.h"
#include "tools/composer/module_dump.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const composer::CompileResult result = composer::CompileScore(text, "fuzz.score");
  if (!result.ok()) {
    Require(result.module.empty());
    Require(result.error.rfind("fuzz.score:", 0) == 0);
    Require(result.error.find('\n') == std::string::npos);
    return 0;
  }
  std::string error;
  const auto module = host::ReadModule(result.module, &error);
  Require(module.has_value());
  // Exactly the header, the patterns and the samples: nothing missing, nothing left over.
  size_t bytes = module->signature.empty() ? 600 : 1084;
  bytes += module->patterns.size() * 64 * module->channels * 4;
  for (const host::ModuleInstrumentRecord& instrument : module->instruments)
    bytes += instrument.length_words * size_t{2};
  Require(bytes == result.module.size());
  // The dump compiles what it writes and compares it with the module.
  Require(composer::DumpModule(result.module).error.empty());
  return 0;
}
