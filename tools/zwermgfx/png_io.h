#pragma once
// PNG reading and writing for the picture tools, on libpng. Indexed images
// keep their palette and indices; every other colour type is read as 8-bit RGBA.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zwermgfx {

struct PngImage {
  uint32_t width = 0;
  uint32_t height = 0;
  bool indexed = false;
  // Indexed images: one index per pixel and the palette as 8-bit RGB
  // (entries past the file's palette are black).
  std::vector<uint8_t> indices;
  std::array<uint8_t, 768> palette{};
  int palette_entries = 0;
  // Other images: 4 bytes (R, G, B, A) per pixel.
  std::vector<uint8_t> rgba;
};

// kUnreadable: the file is missing, not a regular file, too large or fails to read.
enum class PngStatus { kOk, kError, kTooLarge, kUnreadable };

// Reads `path`. An image of more than `max_pixels` pixels is refused with
// kTooLarge before its pixels are read (width and height are still filled in).
// `error` gets a one-line reason on failure.
PngStatus ReadPng(const std::string& path, uint32_t max_pixels, PngImage& image, std::string& error);

// Writes an 8-bit indexed PNG with all 256 palette entries (8-bit RGB), as
// one complete output (nothing new is left under the path on a failure).
bool WriteIndexedPng(const std::string& path, uint32_t width, uint32_t height,
                     const std::vector<uint8_t>& indices, const std::array<uint8_t, 768>& palette,
                     std::string& error);

}  // namespace zwermgfx
