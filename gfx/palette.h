#pragma once
// Palettes: 256 entries of red, green, blue, each a 6-bit DAC intensity.

#include <array>
#include <cstdint>

using Palette = std::array<uint8_t, 768>;  // entry n at bytes 3n .. 3n + 2
