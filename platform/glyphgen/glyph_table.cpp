/*
 * Builds the 256-glyph table and prints it as C++ source. Each byte is mapped to a character,
 * drawn by the first source that has it, then given its ninth dot by byte value, whichever source
 * drew it. The printed rows follow byte order, so a byte indexes the generated array directly.
 */
#include "platform/glyphgen/glyph_table.h"

#include <cstdio>

#include "platform/code_page.h"
#include "platform/glyphgen/geometric_glyphs.h"

namespace glyphgen {
namespace {

constexpr int kFirstLineCharacter = 0xC0;
constexpr int kLastLineCharacter = 0xDF;
constexpr uint16_t kNinthDot = platform::kGlyphLeftDot >> kCharacterDots;

GlyphCell WithNinthDot(int byte, GlyphCell cell) {
  const bool repeats = byte >= kFirstLineCharacter && byte <= kLastLineCharacter;
  for (uint16_t& line : cell) {
    // Geometric glyphs may already have lit the ninth dot, so it is cleared before the eighth, one
    // bit to its left, decides it.
    line = static_cast<uint16_t>(line & ~kNinthDot);
    if (repeats && (line & (kNinthDot << 1)) != 0) line |= kNinthDot;
  }
  return cell;
}

GlyphCell DrawGlyph(char32_t character, const BitmapFontGlyphs& bitmaps, const OutlineFontGlyphs& outlines) {
  // Character 0 gives a blank cell without asking either font.
  if (character == 0) return GlyphCell{};
  if (std::optional<GlyphCell> drawn = GeometricGlyph(character)) return *drawn;
  if (bitmaps.Has(character)) return bitmaps.Render(character);
  // As the last resort this yields a blank cell when the outline font lacks the character too.
  return outlines.Render(character);
}

}  // namespace

GlyphTable BuildGlyphTable(const BitmapFontGlyphs& bitmaps, const OutlineFontGlyphs& outlines) {
  GlyphTable table{};
  for (int byte = 0; byte < 256; ++byte) {
    table[byte] =
        WithNinthDot(byte, DrawGlyph(platform::Cp437Glyph(static_cast<uint8_t>(byte)), bitmaps, outlines));
  }
  return table;
}

std::string GlyphTableSource(const GlyphTable& table, const std::string& fonts) {
  std::string source = "// The text mode's character generator, drawn by zwermglyphs from " + fonts +
                       ".\n// Generated at build time; not to be edited.\n"
                       "#include \"platform/text_glyphs.h\"\n\n"
                       "namespace platform {\n\n"
                       "const uint16_t kCp437Glyphs[256][kGlyphHeight] = {\n";
  char text[16];
  for (int byte = 0; byte < 256; ++byte) {
    source += "    {";
    for (size_t line = 0; line < table[byte].size(); ++line) {
      std::snprintf(text, sizeof text, "%s0x%03X", line == 0 ? "" : ", ", table[byte][line]);
      source += text;
    }
    // The longest text here is 12 characters and the terminator, within the 16 of the buffer.
    std::snprintf(text, sizeof text, "},  // 0x%02X\n", byte);
    source += text;
  }
  source += "};\n\n}  // namespace platform\n";
  return source;
}

}  // namespace glyphgen
