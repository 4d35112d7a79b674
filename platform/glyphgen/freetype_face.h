#pragma once
// One font file opened through FreeType, with the library that reads it.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

namespace glyphgen {

class FreeTypeFace {
 public:
  // Throws std::runtime_error when FreeType cannot read the file as a font.
  explicit FreeTypeFace(const std::string& path);
  ~FreeTypeFace();
  FreeTypeFace(const FreeTypeFace&) = delete;
  FreeTypeFace& operator=(const FreeTypeFace&) = delete;

  FT_Face face() const { return face_; }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

}  // namespace glyphgen
