/*
 * Scales a font once so that its M is one character wide, then turns single characters into dot
 * cells. The constructor fixes the size on the face, and Render relies on it: it loads the
 * outline, measures it against the cell, reloads it squeezed if it sticks out, then thresholds
 * FreeType's grey bitmap into dots. Both share one face, whose transform Render sets back to
 * identity.
 */
#include "platform/glyphgen/outline_font_glyphs.h"

#include <ft2build.h>
#include FT_OUTLINE_H

#include <algorithm>
#include <stdexcept>

#include "platform/glyphgen/freetype_face.h"

namespace glyphgen {
namespace {

using platform::kGlyphHeight;
// Without FT_LOAD_NO_BITMAP a font's embedded bitmap could be loaded instead, and Render accepts
// only outlines.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;
constexpr unsigned kHalfCoverage = 128;
constexpr FT_Pos kDot = 64;  // one dot in FreeType's 26.6 fixed point
constexpr FT_Fixed kUnity = 0x10000;
// The cell around the pen's origin on the baseline, in 26.6, y upwards.
constexpr FT_Pos kCellRight = kCharacterDots * kDot;
constexpr FT_Pos kCellMiddle = kCellRight / 2;
constexpr FT_Pos kCellTop = kBaselineLine * kDot;
constexpr FT_Pos kCellBottom = -(kGlyphHeight - kBaselineLine) * kDot;

}  // namespace

OutlineFontGlyphs::OutlineFontGlyphs(const std::string& path) : font_(std::make_unique<FreeTypeFace>(path)) {
  FT_Face face = font_->face();
  if (!FT_IS_SCALABLE(face)) throw std::runtime_error(path + ": has no outlines");
  // The size at which the advance of a monospaced glyph is the character's width.
  if (FT_Load_Char(face, 'M', FT_LOAD_NO_SCALE) != 0 || face->glyph->advance.x <= 0) {
    throw std::runtime_error(path + ": has no advance for M");
  }
  // Rounded to nearest. With 2048 units per em and an advance of 1229, 512 * 2048 / 1229 gives
  // 853, about 13.3 dots per em; at 72 dpi a point is one dot.
  const FT_F26Dot6 size =
      (static_cast<FT_Long>(kCharacterDots) * kDot * face->units_per_EM + face->glyph->advance.x / 2) /
      face->glyph->advance.x;
  if (FT_Set_Char_Size(face, size, size, 72, 72) != 0) throw std::runtime_error(path + ": cannot be scaled");
}

// Defined here because unique_ptr needs the complete FreeTypeFace to delete it, and the header
// only declares it.
OutlineFontGlyphs::~OutlineFontGlyphs() = default;

bool OutlineFontGlyphs::Has(char32_t character) const {
  return FT_Get_Char_Index(font_->face(), character) != 0;
}

GlyphCell OutlineFontGlyphs::Render(char32_t character) const {
  GlyphCell cell{};
  FT_Face face = font_->face();
  const FT_UInt index = FT_Get_Char_Index(face, character);
  // Index 0 is the font's missing-character glyph, which would otherwise be drawn.
  if (index == 0) return cell;
  FT_Set_Transform(face, nullptr, nullptr);
  if (FT_Load_Glyph(face, index, kLoadFlags) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
    throw std::runtime_error("glyph cannot be loaded");
  }
  FT_BBox box;
  FT_Outline_Get_CBox(&face->glyph->outline, &box);
  FT_Fixed scale_x = kUnity;
  FT_Fixed scale_y = kUnity;
  if (box.yMax > kCellTop) scale_y = std::min(scale_y, FT_DivFix(kCellTop, box.yMax));
  if (box.yMin < kCellBottom) scale_y = std::min(scale_y, FT_DivFix(-kCellBottom, -box.yMin));
  // Scales about the middle: xMin = -64 gives 256 / 320 = 0.8, which brings the left edge to 0.
  if (box.xMin < 0) scale_x = std::min(scale_x, FT_DivFix(kCellMiddle, kCellMiddle - box.xMin));
  if (box.xMax > kCellRight) scale_x = std::min(scale_x, FT_DivFix(kCellMiddle, box.xMax - kCellMiddle));
  if (scale_x != kUnity || scale_y != kUnity) {
    FT_Matrix squeeze{scale_x, 0, 0, scale_y};
    // Scaling works from the origin, so this shift puts the middle back: at 0.8 it is about 51.
    FT_Vector keep_middle{kCellMiddle - FT_MulFix(kCellMiddle, scale_x), 0};
    // The transform takes effect only when a glyph is loaded, hence the second load.
    FT_Set_Transform(face, &squeeze, &keep_middle);
    const FT_Error error = FT_Load_Glyph(face, index, kLoadFlags);
    FT_Set_Transform(face, nullptr, nullptr);
    if (error != 0) throw std::runtime_error("glyph cannot be loaded");
  }
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
    throw std::runtime_error("glyph cannot be rendered");
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    const unsigned char* coverage = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
    for (unsigned column = 0; column < bitmap.width; ++column) {
      if (coverage[column] >= kHalfCoverage) {
        LightDot(cell, face->glyph->bitmap_left + static_cast<int>(column),
                 kBaselineLine - face->glyph->bitmap_top + static_cast<int>(row));
      }
    }
  }
  return cell;
}

}  // namespace glyphgen
