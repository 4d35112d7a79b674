#pragma once
// Lays a checked score out as the bytes of a module file.

#include <cstdint>
#include <vector>

#include "tools/composer/score.h"

namespace composer {

// The score must already be consistent (the parser checks it): every ordered
// pattern defined, instruments within the layout, sample lengths even.
std::vector<uint8_t> WriteModule(const Score& score);

}  // namespace composer
