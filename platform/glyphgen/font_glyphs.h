#pragma once
// Glyphs rendered from a monospaced TrueType font through FreeType, one cell
// per character: the font's advance is scaled to the cell's 9 dots, the
// baseline lies under dot line 11, and a dot is lit where the outline covers
// at least half of it. Outlines are unhinted, so the outlines themselves (not
// the hinter of one FreeType release) decide the dots. A glyph that would
// leave the cell (an accent over a capital, a wide sign) is squeezed towards
// the baseline and the cell's middle until it fits.

#include <memory>
#include <string>

#include "platform/glyphgen/glyph_cell.h"

namespace glyphgen {

inline constexpr int kBaselineLine = 12;  // the first dot line under the baseline

class FontGlyphs {
 public:
  // Throws std::runtime_error when the file cannot be read as a font.
  explicit FontGlyphs(const std::string& path);
  ~FontGlyphs();
  FontGlyphs(const FontGlyphs&) = delete;
  FontGlyphs& operator=(const FontGlyphs&) = delete;

  // Whether the font has a glyph for the character.
  bool Has(char32_t character) const;
  // The character's glyph (blank when the font has none); throws
  // std::runtime_error when FreeType cannot render it.
  GlyphCell Render(char32_t character) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace glyphgen
