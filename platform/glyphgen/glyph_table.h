#pragma once
// The whole character generator: each code page 437 byte's glyph, drawn from
// its geometry where it is a line, shade or block and from the font
// otherwise, and the table written as C++ source for the platform.

#include <array>
#include <string>

#include "platform/glyphgen/font_glyphs.h"
#include "platform/glyphgen/glyph_cell.h"

namespace glyphgen {

using GlyphTable = std::array<GlyphCell, 256>;

GlyphTable BuildGlyphTable(const FontGlyphs& font);

// The source that defines platform::kCp437Glyphs; font_name goes into its
// opening comment.
std::string GlyphTableSource(const GlyphTable& table, const std::string& font_name);

}  // namespace glyphgen
