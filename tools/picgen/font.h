#pragma once
// Text set with a TrueType font through FreeType, unhinted so that the
// outlines (not the hinter of one FreeType release) decide the coverage.

#include <string>

#include "tools/picgen/canvas.h"

namespace picgen {

class Font {
 public:
  // Throws std::runtime_error when the file cannot be read as a font: it is
  // missing, no regular file, too large or no font.
  explicit Font(const std::string& path);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& Path() const { return path_; }

  // Pen advance of `text` at `pixel_size`, plus `tracking` pixels per gap.
  double Measure(const std::string& text, int pixel_size, double tracking = 0) const;
  // Adds the coverage of `text` to `mask` (clamped to 1), the pen starting at
  // (x, baseline) in the mask's pixels.
  void Draw(Mask& mask, const std::string& text, int pixel_size, double x, double baseline,
            double tracking = 0) const;

 private:
  struct Impl;
  Impl* impl_;
  std::string path_;
};

}  // namespace picgen
