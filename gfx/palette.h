#pragma once
// Palettes: 256 entries of red, green, blue, each a 6-bit DAC intensity.

#include <array>
#include <cstdint>

using Palette = std::array<uint8_t, 768>;  // entry n at bytes 3n .. 3n + 2

// One entry's red, green and blue.
using DacColour = std::array<uint8_t, 3>;

inline DacColour PaletteColour(const Palette& palette, uint8_t n) {
  return {palette[n * 3], palette[n * 3 + 1], palette[n * 3 + 2]};
}
