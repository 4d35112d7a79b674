#pragma once
// Glyphs of a bitmap font with the VGA's character shape, 8 dots by 16 lines
// (a console font in a format FreeType reads: PCF, BDF), each as the font
// draws it in dots 0 to 7 of the cell with the font's baseline under its
// ascent.

#include <memory>
#include <string>

#include "platform/glyphgen/glyph_cell.h"

namespace glyphgen {

class FreeTypeFace;

class BitmapFontGlyphs {
 public:
  // Throws std::runtime_error when the file cannot be read as a font or has
  // no strike of 16 lines.
  explicit BitmapFontGlyphs(const std::string& path);
  ~BitmapFontGlyphs();
  BitmapFontGlyphs(const BitmapFontGlyphs&) = delete;
  BitmapFontGlyphs& operator=(const BitmapFontGlyphs&) = delete;

  // Whether the font has a glyph for the character.
  bool Has(char32_t character) const;
  // The character's glyph (blank when the font has none); throws
  // std::runtime_error when the glyph cannot be loaded, is not 8 dots wide or
  // leaves the cell.
  GlyphCell Render(char32_t character) const;

 private:
  std::unique_ptr<FreeTypeFace> font_;
  int ascent_lines_ = 0;
};

}  // namespace glyphgen
