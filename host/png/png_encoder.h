#pragma once
// Encodes a picture as PNG bytes in memory, so that writing the file is the
// caller's own one write (and its errors the caller's own messages) and
// libpng never prints.

#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct PngPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  // Rows from the top: 3 bytes (R, G, B) a pixel, or one palette index a pixel.
  const uint8_t* pixels = nullptr;
  // 256 entries of 8-bit R, G, B for an indexed picture; nullptr for RGB.
  const uint8_t* palette = nullptr;
  int compression_level = -1;  // zlib's 0 to 9; -1 keeps libpng's default
};

// Fills *bytes with the PNG file. Returns a one-line error, empty on success.
std::string EncodePng(const PngPicture& picture, std::vector<uint8_t>* bytes);

}  // namespace host
