#pragma once
// Lays a checked score out as the bytes of a module file.

#include <cstdint>
#include <vector>

#include "tools/composer/score.h"

namespace composer {

// Header offsets of the two layouts.
inline constexpr int kLongHeaderBytes = 1084;  // 31 instruments and a signature
inline constexpr int kShortHeaderBytes = 600;  // 15 instruments, no signature
inline constexpr int kInstrumentRecordBytes = 30;

// The score must already be consistent (the parser checks it): every ordered
// pattern defined, instruments within the layout, sample lengths even.
std::vector<uint8_t> WriteModule(const Score& score);

}  // namespace composer
