#pragma once
// The whole character generator: each code page 437 byte's glyph, drawn from
// its geometry where it is a line, shade or block, from the bitmap font
// otherwise, and from the outline font where the bitmap font has no glyph;
// and the table written as C++ source for the platform.
//
// The ninth dot of every line follows the VGA: the background, except for
// 0xC0 to 0xDF, where it repeats the eighth, so that lines run on into the
// next cell while letters keep a dot of space between them.

#include <array>
#include <string>

#include "platform/glyphgen/bitmap_font_glyphs.h"
#include "platform/glyphgen/glyph_cell.h"
#include "platform/glyphgen/outline_font_glyphs.h"

namespace glyphgen {

using GlyphTable = std::array<GlyphCell, 256>;

GlyphTable BuildGlyphTable(const BitmapFontGlyphs& bitmaps, const OutlineFontGlyphs& outlines);

// The source that defines platform::kCp437Glyphs; fonts (the fonts' names)
// goes into its opening comment.
std::string GlyphTableSource(const GlyphTable& table, const std::string& fonts);

}  // namespace glyphgen
