/*
 * Reads glyphs from a font's embedded bitmaps rather than its outlines. The constructor selects
 * the strike of the cell's height and keeps its ascent, which Render uses to turn FreeType's
 * baseline-relative positions into cell lines. A glyph that does not fit raises an error instead
 * of being cut off.
 */
#include "platform/glyphgen/bitmap_font_glyphs.h"

#include <cstdio>
#include <stdexcept>

#include "platform/glyphgen/freetype_face.h"

namespace glyphgen {
namespace {

using platform::kGlyphHeight;
constexpr int kDotShift = 6;  // FreeType's 26.6 fixed point

std::string CharacterName(char32_t character) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(character));
  return name;
}

}  // namespace

BitmapFontGlyphs::BitmapFontGlyphs(const std::string& path) : font_(std::make_unique<FreeTypeFace>(path)) {
  FT_Face face = font_->face();
  int strike = -1;
  for (int i = 0; i < face->num_fixed_sizes; ++i) {
    // With several strikes of this height the last one wins; -1 remains when there is none.
    if (face->available_sizes[i].height == kGlyphHeight) strike = i;
  }
  if (strike < 0 || FT_Select_Size(face, strike) != 0) {
    throw std::runtime_error(path + ": has no bitmaps of " + std::to_string(kGlyphHeight) + " lines");
  }
  ascent_lines_ = static_cast<int>(face->size->metrics.ascender >> kDotShift);
}

BitmapFontGlyphs::~BitmapFontGlyphs() = default;

bool BitmapFontGlyphs::Has(char32_t character) const {
  return FT_Get_Char_Index(font_->face(), character) != 0;
}

GlyphCell BitmapFontGlyphs::Render(char32_t character) const {
  GlyphCell cell{};
  FT_Face face = font_->face();
  const FT_UInt index = FT_Get_Char_Index(face, character);
  if (index == 0) return cell;
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0 ||
      face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
    throw std::runtime_error(CharacterName(character) + ": its glyph cannot be loaded");
  }
  // The advance is 26.6 fixed point too, so eight dots are 8 << 6 = 512.
  if (face->glyph->advance.x != kCharacterDots << kDotShift) {
    throw std::runtime_error(CharacterName(character) + ": its glyph is not " +
                             std::to_string(kCharacterDots) + " dots wide");
  }
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    // The signed product lets a negative pitch step backwards through the buffer.
    const unsigned char* bits = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
    for (unsigned column = 0; column < bitmap.width; ++column) {
      // The leftmost dot is the highest bit: column 10 is mask 0x20 of byte 1.
      if ((bits[column / 8] & (0x80u >> (column % 8))) == 0) continue;
      const int x = face->glyph->bitmap_left + static_cast<int>(column);
      const int y = ascent_lines_ - face->glyph->bitmap_top + static_cast<int>(row);
      // LightDot drops dots outside the cell silently and accepts a ninth, so the check must come
      // first.
      if (x < 0 || x >= kCharacterDots || y < 0 || y >= kGlyphHeight) {
        throw std::runtime_error(CharacterName(character) + ": its glyph leaves the 8x16 cell");
      }
      LightDot(cell, x, y);
    }
  }
  return cell;
}

}  // namespace glyphgen
