/*
 * Loads a font file into memory and sets text from it into a mask. Measure and Draw share Layout,
 * which moves the pen and hands each glyph to a callback, so measured and drawn widths agree. Both
 * change the size, transform and glyph slot of the one FreeType face although they are const, so
 * calls on the same Font must not overlap.
 */
#include "tools/picgen/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <stdexcept>
#include <vector>

#include "host/files/input_file.h"

namespace picgen {

namespace {
// DejaVu's faces are under 1 MiB; a font file many times that is no font for this.
constexpr uint64_t kLargestFontBytes = 64 << 20;
}  // namespace

struct Font::Impl {
  std::vector<uint8_t> bytes;  // FreeType reads the face from here while it lives
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

Font::Font(const std::string& path) : impl_(new Impl), path_(path) {
  if (std::string error = host::ReadInputFile(path, {"font", kLargestFontBytes}, &impl_->bytes);
      !error.empty()) {
    delete impl_;
    throw std::runtime_error(error);
  }
  if (FT_Init_FreeType(&impl_->library) != 0 ||
      FT_New_Memory_Face(impl_->library, impl_->bytes.data(), static_cast<FT_Long>(impl_->bytes.size()), 0,
                         &impl_->face) != 0) {
    // A constructor that throws never runs its destructor, so the library and impl_ are released
    // by hand here.
    if (impl_->library != nullptr) FT_Done_FreeType(impl_->library);
    delete impl_;
    throw std::runtime_error(path + ": cannot be read as a font");
  }
}

Font::~Font() {
  // The face goes first, since it belongs to the library and reads from the bytes that impl_ owns.
  FT_Done_Face(impl_->face);
  FT_Done_FreeType(impl_->library);
  delete impl_;
}

namespace {

constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

// Walks the glyphs of `text` (ASCII), calling `visit(glyph_index, pen_x)` with
// the pen in pixels; returns the final pen position.
template <typename Visit>
double Layout(FT_Face face, const std::string& text, int pixel_size, double tracking, Visit visit) {
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_size));
  double pen = 0;
  FT_UInt previous = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const FT_UInt glyph = FT_Get_Char_Index(face, static_cast<unsigned char>(text[i]));
    if (previous != 0 && FT_HAS_KERNING(face)) {
      FT_Vector kern{};
      FT_Get_Kerning(face, previous, glyph, FT_KERNING_UNFITTED, &kern);
      // Kerning comes in 1/64 pixel, while the linear advance below is in 1/65536.
      pen += kern.x / 64.0;
    }
    visit(glyph, pen);
    // The callback may have set a transform and loaded the glyph shifted, so the transform is
    // cleared and the glyph loaded again before its advance is read.
    FT_Set_Transform(face, nullptr, nullptr);
    if (FT_Load_Glyph(face, glyph, kLoadFlags) != 0) throw std::runtime_error("glyph cannot be loaded");
    // Tracking is added between glyphs only: three glyphs with a tracking of 2 gain 4 pixels.
    pen += face->glyph->linearHoriAdvance / 65536.0 + (i + 1 < text.size() ? tracking : 0);
    previous = glyph;
  }
  return pen;
}

}  // namespace

double Font::Measure(const std::string& text, int pixel_size, double tracking) const {
  return Layout(impl_->face, text, pixel_size, tracking, [](FT_UInt, double) {});
}

void Font::Draw(Mask& mask, const std::string& text, int pixel_size, double x, double baseline,
                double tracking) const {
  FT_Face face = impl_->face;
  Layout(face, text, pixel_size, tracking, [&](FT_UInt glyph, double pen) {
    // Place the outline at its exact sub-pixel position, then render it.
    const double gx = x + pen;
    // Splits the position into a whole pixel and a fraction in 1/64 pixel: 10.25 gives 10 and 16.
    // The vertical fraction is negated because FreeType's y axis points up and the mask's points
    // down.
    const double ix = std::floor(gx);
    const double iy = std::floor(baseline);
    FT_Vector delta{static_cast<FT_Pos>(std::lround((gx - ix) * 64)),
                    static_cast<FT_Pos>(std::lround(-(baseline - iy) * 64))};
    // The transform takes effect when a glyph is loaded, so it must be set before FT_Load_Glyph.
    FT_Set_Transform(face, nullptr, &delta);
    if (FT_Load_Glyph(face, glyph, kLoadFlags) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
      throw std::runtime_error("glyph cannot be rendered");
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const int left = static_cast<int>(ix) + face->glyph->bitmap_left;
    const int top = static_cast<int>(iy) - face->glyph->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      for (unsigned col = 0; col < bitmap.width; ++col) {
        const int px = left + static_cast<int>(col), py = top + static_cast<int>(row);
        if (!mask.inside(px, py)) continue;
        // Rows are pitch bytes apart, which can be more than the width. Coverage adds up where
        // neighbouring glyphs touch, hence the clamp.
        const double v = mask.at(px, py) + bitmap.buffer[row * bitmap.pitch + col] / 255.0;
        mask.at(px, py) = v > 1.0 ? 1.0 : v;
      }
    }
  });
}

}  // namespace picgen
