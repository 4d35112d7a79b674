#pragma once
// The glyphs drawn from their geometry rather than from the font: the box
// drawing lines, the shades and the block elements. They fill the whole 9x16
// cell, so that lines and blocks join up with their neighbours on screen.
//
// Box lines are one dot thick: a single line through the centre (dot 4, line
// 8), a double line one dot either side of it. Where lines meet, a single
// line crossing a line that runs on stays whole; double lines meeting each
// other turn their corners without crossing.

#include <optional>

#include "platform/glyphgen/glyph_cell.h"

namespace glyphgen {

inline constexpr int kBoxCentreX = 4;
inline constexpr int kBoxCentreY = 8;

// The glyph of a box drawing, shade or block character, or nothing for any
// other character.
std::optional<GlyphCell> GeometricGlyph(char32_t character);

}  // namespace glyphgen
