#pragma once
// Lays a checked score out as the bytes of a module file.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/composer/score.h"

namespace composer {

// The size of the module as its statements lay it out, before raw bytes
// and truncation.
size_t ModuleSize(const Score& score);

// The score must already be consistent (the parser checks it): every ordered
// pattern defined, instruments within the layout, sample lengths even, raw
// bytes without a gap and within the truncated size.
std::vector<uint8_t> WriteModule(const Score& score);

}  // namespace composer
