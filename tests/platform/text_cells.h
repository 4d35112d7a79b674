#pragma once
// Reading a text-mode frame back cell by cell, for tests.

#include <array>
#include <cstdint>

#include "platform/frame.h"
#include "platform/text_glyphs.h"

namespace text_cells {

using CellDots = std::array<uint16_t, platform::kGlyphHeight>;

inline constexpr uint32_t kBlack = 0x000000;
inline constexpr uint32_t kLightGrey = 0xAAAAAA;

inline uint32_t DotColour(const platform::Frame& frame, int x, int y) {
  const uint8_t* p = &frame.rgb[(static_cast<size_t>(y) * frame.width + x) * 3];
  return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
}

// The dots of the cell at (row, column) that show colour, as glyph lines
// (bit 8 the leftmost dot).
inline CellDots DotsIn(const platform::Frame& frame, int row, int column, uint32_t colour) {
  CellDots dots{};
  for (int y = 0; y < platform::kGlyphHeight; ++y) {
    for (int x = 0; x < platform::kGlyphWidth; ++x) {
      if (DotColour(frame, column * platform::kGlyphWidth + x, row * platform::kGlyphHeight + y) == colour) {
        dots[y] |= static_cast<uint16_t>(platform::kGlyphLeftDot >> x);
      }
    }
  }
  return dots;
}

// The compiled glyph of a code page 437 byte.
inline CellDots Glyph(uint8_t byte) {
  CellDots dots{};
  for (int y = 0; y < platform::kGlyphHeight; ++y) dots[y] = platform::kCp437Glyphs[byte][y];
  return dots;
}

// Glyph lines with only the given lines lit across the cell.
inline CellDots LitLines(std::initializer_list<int> lines) {
  CellDots dots{};
  for (int y : lines) dots[y] = (1u << platform::kGlyphWidth) - 1;
  return dots;
}

}  // namespace text_cells
