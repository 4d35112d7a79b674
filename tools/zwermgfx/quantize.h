#pragma once
// Reduction of a truecolour image to 256 colours, on libimagequant.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zwermgfx {

// Turns 8-bit RGBA pixels (alpha ignored: every pixel counts as opaque) into
// indices and an 8-bit RGB palette of up to 256 entries; unused entries are black.
bool QuantizeTo256(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba,
                   std::vector<uint8_t>& indices, std::array<uint8_t, 768>& palette, std::string& error);

}  // namespace zwermgfx
