/*
 * Ties a FreeType library and one face to a single object's lifetime.
 */
#include "platform/glyphgen/freetype_face.h"

#include <stdexcept>

namespace glyphgen {

FreeTypeFace::FreeTypeFace(const std::string& path) {
  if (FT_Init_FreeType(&library_) != 0) throw std::runtime_error("FreeType cannot be started");
  if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0) {
    face_ = nullptr;
    // The destructor does not run when the constructor throws, so the library is released here.
    FT_Done_FreeType(library_);
    throw std::runtime_error(path + ": cannot be read as a font");
  }
}

FreeTypeFace::~FreeTypeFace() {
  // The face goes first, since closing the library would destroy it as well.
  FT_Done_Face(face_);
  FT_Done_FreeType(library_);
}

}  // namespace glyphgen
