#pragma once
// What the pictures are drawn with: colour images in double precision, masks,
// 6-bit palettes built from ramps, and the reduction of colour to palette indices.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace picgen {

struct Rgb {
  double r = 0, g = 0, b = 0;  // 0..1
};
inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator*(Rgb a, double s) { return {a.r * s, a.g * s, a.b * s}; }
inline Rgb MixRgb(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
// A colour given in 6-bit DAC units.
inline Rgb Dac(int r, int g, int b) { return {r / 63.0, g / 63.0, b / 63.0}; }

template <typename T>
struct Grid {
  int width = 0, height = 0;
  std::vector<T> cells;
  Grid() = default;
  Grid(int w, int h, T fill = T{}) : width(w), height(h), cells(static_cast<size_t>(w) * h, fill) {}
  T& at(int x, int y) { return cells[static_cast<size_t>(y) * width + x]; }
  const T& at(int x, int y) const { return cells[static_cast<size_t>(y) * width + x]; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};
using RgbImage = Grid<Rgb>;
using Mask = Grid<double>;  // coverage or height, usually 0..1
using IndexImage = Grid<uint8_t>;

// 256 entries of 6-bit (red, green, blue).
struct Palette6 {
  std::array<uint8_t, 768> bytes{};
  void Set(int entry, Rgb colour);
  Rgb Get(int entry) const;
  // Entries first..last from colours spaced evenly along the key colours.
  void Ramp(int first, int last, const std::vector<Rgb>& keys);
  // The same, going round the keys and back to the first one, so that entry
  // last flows into entry first (for colour cycling).
  void CyclicRamp(int first, int last, const std::vector<Rgb>& keys);
};

// Index sets the quantizer may choose from.
struct EntrySet {
  std::vector<int> entries;
  EntrySet& Add(int first, int last);
};

// The entry of `set` nearest to `colour` (weighted RGB distance; ties go to
// the lowest entry).
int NearestEntry(const Palette6& palette, const EntrySet& set, Rgb colour);

// 8x8 ordered-dither threshold in [0, 1) for pixel (x, y).
double Bayer8(int x, int y);

// Reduces `image` to indices of `set`, dithering each pixel's brightness by
// an ordered pattern of +-amplitude/2 (0 for none).
IndexImage Reduce(const RgbImage& image, const Palette6& palette, const EntrySet& set, double amplitude);

// Box blur of the given radius, applied three times (close to a Gaussian).
Mask Blur(const Mask& mask, int radius);
// Averages factor x factor blocks.
Mask Downsample(const Mask& mask, int factor);
RgbImage Downsample(const RgbImage& image, int factor);

struct Picture {
  std::string file_name;
  IndexImage pixels;
  Palette6 palette;
};

}  // namespace picgen
