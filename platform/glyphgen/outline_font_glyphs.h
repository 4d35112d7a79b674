#pragma once
// Glyphs rendered from a monospaced TrueType font through FreeType, for the
// characters the bitmap font lacks: the font's advance is scaled to the
// character's 8 dots, the baseline lies under dot line 11, and a dot is lit
// where the outline covers at least half of it. Outlines are unhinted, so the
// outlines themselves (not the hinter of one FreeType release) decide the
// dots. A glyph that would leave the 8 dots (an accent over a capital, a wide
// sign) is squeezed towards the baseline and the middle until it fits.

#include <memory>
#include <string>

#include "platform/glyphgen/glyph_cell.h"

namespace glyphgen {

inline constexpr int kBaselineLine = 12;  // the first dot line under the baseline

class FreeTypeFace;

class OutlineFontGlyphs {
 public:
  // Throws std::runtime_error when the file cannot be read as a scalable font.
  explicit OutlineFontGlyphs(const std::string& path);
  ~OutlineFontGlyphs();
  OutlineFontGlyphs(const OutlineFontGlyphs&) = delete;
  OutlineFontGlyphs& operator=(const OutlineFontGlyphs&) = delete;

  // Whether the font has a glyph for the character.
  bool Has(char32_t character) const;
  // The character's glyph in dots 0 to 7 (blank when the font has none);
  // throws std::runtime_error when FreeType cannot render it.
  GlyphCell Render(char32_t character) const;

 private:
  std::unique_ptr<FreeTypeFace> font_;
};

}  // namespace glyphgen
