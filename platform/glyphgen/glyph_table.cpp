/*
 * Builds the character generator in two steps. BuildGlyphTable offers the character of a code page
 * byte to the geometric drawing first and falls back on the font when that returns nothing;
 * GlyphTableSource then prints the finished table as a C++ array, one row per byte with its lines
 * from top to bottom.
 */
#include "platform/glyphgen/glyph_table.h"

#include <cstdio>

#include "platform/code_page.h"
#include "platform/glyphgen/geometric_glyphs.h"

namespace glyphgen {

GlyphTable BuildGlyphTable(const FontGlyphs& font) {
  GlyphTable table{};
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t character = platform::Cp437Glyph(static_cast<uint8_t>(byte));
    if (std::optional<GlyphCell> drawn = GeometricGlyph(character)) {
      table[byte] = *drawn;
    } else {
      table[byte] = font.Render(character);
    }
  }
  return table;
}

std::string GlyphTableSource(const GlyphTable& table, const std::string& font_name) {
  std::string source = "// The text mode's character generator, drawn by zwermglyphs from " + font_name +
                       ".\n// Generated at build time; not to be edited.\n"
                       "#include \"platform/text_glyphs.h\"\n\n"
                       "namespace platform {\n\n"
                       "const uint16_t kCp437Glyphs[256][kGlyphHeight] = {\n";
  // The longest piece is the row's end with its byte comment, 12 characters and the terminating
  // zero, so 16 is enough.
  char text[16];
  for (int byte = 0; byte < 256; ++byte) {
    source += "    {";
    for (size_t line = 0; line < table[byte].size(); ++line) {
      std::snprintf(text, sizeof text, "%s0x%03X", line == 0 ? "" : ", ", table[byte][line]);
      source += text;
    }
    std::snprintf(text, sizeof text, "},  // 0x%02X\n", byte);
    source += text;
  }
  source += "};\n\n}  // namespace platform\n";
  return source;
}

}  // namespace glyphgen
