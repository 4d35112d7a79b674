#pragma once
// The character generator of the text mode: a 9x16-dot glyph for each of the
// 256 code page 437 characters. The build draws the table (platform/glyphgen).

#include <cstdint>

namespace platform {

inline constexpr int kGlyphWidth = 9;
inline constexpr int kGlyphHeight = 16;
// Dot x of glyph line y is lit where bit (kGlyphWidth - 1 - x) of the line is set.
inline constexpr uint16_t kGlyphLeftDot = 1u << (kGlyphWidth - 1);

extern const uint16_t kCp437Glyphs[256][kGlyphHeight];

}  // namespace platform
