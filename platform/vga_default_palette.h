#pragma once
#include <array>
#include <cstdint>

namespace platform {
// The 256 colours the video BIOS loads into the DAC when it sets mode 13h.
std::array<uint8_t, 768> VgaDefaultPalette();
}  // namespace platform
