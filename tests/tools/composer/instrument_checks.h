#pragma once
// What the composer's instrument tests measure in a compiled score.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/module/module_reader.h"
#include "tools/composer/composer.h"

namespace composer_test {

// Instrument 1 of a compiled score, as the module's reader sees it.
inline host::ModuleInstrumentRecord FirstInstrument(const composer::CompileResult& result) {
  EXPECT_TRUE(result.ok()) << result.error;
  std::string error;
  auto module = host::ReadModule(result.module, &error);
  return module ? module->instruments[0] : host::ModuleInstrumentRecord{};
}

inline int ZeroCrossings(const std::vector<int8_t>& s, size_t from, size_t to) {
  int crossings = 0;
  for (size_t i = from + 1; i < to; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
  return crossings;
}

}  // namespace composer_test
