#pragma once
#include <array>
#include <cstdint>

namespace platform {
// The 256 colours the video BIOS loads into the DAC when it sets mode 13h;
// the first sixteen are the text mode's colours.
std::array<uint8_t, 768> VgaDefaultPalette();

// A 6-bit DAC intensity widened to 8 bits, the way a monitor sees full scale.
inline uint8_t WidenDacIntensity(uint8_t six_bit) {
  return static_cast<uint8_t>((six_bit << 2) | (six_bit >> 4));
}
}  // namespace platform
