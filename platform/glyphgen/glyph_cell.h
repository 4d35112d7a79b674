#pragma once
// One glyph of the character generator while it is drawn: 16 lines of 9 dots.

#include <array>
#include <cstdint>

#include "platform/text_glyphs.h"

namespace glyphgen {

using GlyphCell = std::array<uint16_t, platform::kGlyphHeight>;

// The dots of a line that a character's own glyph may use, as in the VGA's
// character generator; the ninth is the VGA's (the glyph table sets it).
inline constexpr int kCharacterDots = 8;

inline void LightDot(GlyphCell& cell, int x, int y) {
  if (x >= 0 && x < platform::kGlyphWidth && y >= 0 && y < platform::kGlyphHeight) {
    cell[y] |= static_cast<uint16_t>(platform::kGlyphLeftDot >> x);
  }
}

inline bool DotLit(const GlyphCell& cell, int x, int y) {
  return (cell[y] & (platform::kGlyphLeftDot >> x)) != 0;
}

}  // namespace glyphgen
