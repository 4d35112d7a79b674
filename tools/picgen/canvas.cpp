/*
 * Builds 6-bit palettes, filters grids and turns colour images into palette indices. Colours are
 * rounded to 0..63 when stored in a palette, and the nearest-entry search measures in those same
 * units. Reduction shifts each pixel by its dither threshold and then searches the allowed
 * entries. Blurring and downsampling return new grids and leave their input alone.
 */
#include "tools/picgen/canvas.h"

#include <cmath>

#include "tools/picgen/det_math.h"

namespace picgen {
namespace {

// Rounds to the nearest step, halves upward: 0.5 gives 31.5 and is stored as 32.
uint8_t ToDac(double v) { return static_cast<uint8_t>(std::floor(Clamp01(v) * 63.0 + 0.5)); }

}  // namespace

void Palette6::Set(int entry, Rgb colour) {
  bytes[3 * entry] = ToDac(colour.r);
  bytes[3 * entry + 1] = ToDac(colour.g);
  bytes[3 * entry + 2] = ToDac(colour.b);
}

Rgb Palette6::Get(int entry) const {
  return Dac(bytes[3 * entry], bytes[3 * entry + 1], bytes[3 * entry + 2]);
}

void Palette6::Ramp(int first, int last, const std::vector<Rgb>& keys) {
  const int count = last - first + 1;
  for (int i = 0; i < count; ++i) {
    // Both ends land on a key: three keys over five entries give positions 0, 0.5, 1, 1.5 and 2. A
    // single entry takes the first position, avoiding a division by zero. `keys` must not be
    // empty.
    const double pos = count == 1 ? 0.0 : static_cast<double>(i) * (keys.size() - 1) / (count - 1);
    const size_t k = static_cast<size_t>(std::floor(pos));
    const double t = pos - k;
    Set(first + i, k + 1 < keys.size() ? MixRgb(keys[k], keys[k + 1], t) : keys.back());
  }
}

void Palette6::CyclicRamp(int first, int last, const std::vector<Rgb>& keys) {
  const int count = last - first + 1;
  for (int i = 0; i < count; ++i) {
    // Divides by count, not count - 1, so the first key is not repeated at the end: two keys over
    // four entries end at 1.5, halfway back to the first.
    const double pos = static_cast<double>(i) * keys.size() / count;
    const size_t k = static_cast<size_t>(std::floor(pos));
    Set(first + i, MixRgb(keys[k], keys[(k + 1) % keys.size()], pos - k));
  }
}

EntrySet& EntrySet::Add(int first, int last) {
  for (int e = first; e <= last; ++e) entries.push_back(e);
  return *this;
}

int NearestEntry(const Palette6& palette, const EntrySet& set, Rgb colour) {
  // The set must hold at least one entry.
  int best = set.entries.front();
  double best_distance = 1e30;
  const double r = colour.r * 63.0, g = colour.g * 63.0, b = colour.b * 63.0;
  for (int e : set.entries) {
    const double dr = palette.bytes[3 * e] - r;
    const double dg = palette.bytes[3 * e + 1] - g;
    const double db = palette.bytes[3 * e + 2] - b;
    // Green errors weigh most and blue least: one step off costs 4 in green, 3 in red, 2 in blue.
    // The strict comparison below keeps the entry listed first on a tie.
    const double distance = 3.0 * dr * dr + 4.0 * dg * dg + 2.0 * db * db;
    if (distance < best_distance) {
      best_distance = distance;
      best = e;
    }
  }
  return best;
}

double Bayer8(int x, int y) {
  static constexpr int kMatrix[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                        {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                                        {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                                        {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
  // The masks repeat the tile every 8 pixels; thresholds run from 0 to 63/64.
  return kMatrix[y & 7][x & 7] / 64.0;
}

IndexImage Reduce(const RgbImage& image, const Palette6& palette, const EntrySet& set, double amplitude) {
  IndexImage out(image.width, image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // The same shift goes to all three channels. With amplitude 0.1, pixel (0, 0) gets -0.05 and
      // pixel (1, 0), threshold 0.5, gets none.
      const double offset = (Bayer8(x, y) - 0.5) * amplitude;
      const Rgb c = image.at(x, y);
      out.at(x, y) =
          static_cast<uint8_t>(NearestEntry(palette, set, {c.r + offset, c.g + offset, c.b + offset}));
    }
  }
  return out;
}

namespace {

// Blurs rows, then columns of that result, which equals a square average at less cost: radius 3
// reads 14 cells per pixel, not 49. Beyond the border the edge cell is repeated, so the fixed
// divisor stays right and a flat mask stays flat.
Mask BoxBlurOnce(const Mask& in, int radius) {
  Mask horizontal(in.width, in.height);
  const double scale = 1.0 / (2 * radius + 1);
  for (int y = 0; y < in.height; ++y) {
    for (int x = 0; x < in.width; ++x) {
      double sum = 0;
      for (int d = -radius; d <= radius; ++d) {
        const int sx = x + d < 0 ? 0 : (x + d >= in.width ? in.width - 1 : x + d);
        sum += in.at(sx, y);
      }
      horizontal.at(x, y) = sum * scale;
    }
  }
  Mask out(in.width, in.height);
  for (int y = 0; y < in.height; ++y) {
    for (int x = 0; x < in.width; ++x) {
      double sum = 0;
      for (int d = -radius; d <= radius; ++d) {
        const int sy = y + d < 0 ? 0 : (y + d >= in.height ? in.height - 1 : y + d);
        sum += horizontal.at(x, sy);
      }
      out.at(x, y) = sum * scale;
    }
  }
  return out;
}

}  // namespace

Mask Blur(const Mask& mask, int radius) {
  Mask out = mask;
  // Three passes spread a cell up to 3 * radius away.
  for (int i = 0; i < 3; ++i) out = BoxBlurOnce(out, radius);
  return out;
}

Mask Downsample(const Mask& mask, int factor) {
  // Integer division drops an incomplete last block: width 10 by factor 4 gives 2 columns, and the
  // last two are not read.
  Mask out(mask.width / factor, mask.height / factor);
  const double scale = 1.0 / (factor * factor);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      double sum = 0;
      for (int j = 0; j < factor; ++j)
        for (int i = 0; i < factor; ++i) sum += mask.at(x * factor + i, y * factor + j);
      out.at(x, y) = sum * scale;
    }
  }
  return out;
}

// Averaging before Reduce lets edge pixels blend in full precision before a palette entry is
// chosen.
RgbImage Downsample(const RgbImage& image, int factor) {
  RgbImage out(image.width / factor, image.height / factor);
  const double scale = 1.0 / (factor * factor);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      Rgb sum;
      for (int j = 0; j < factor; ++j)
        for (int i = 0; i < factor; ++i) sum = sum + image.at(x * factor + i, y * factor + j);
      out.at(x, y) = sum * scale;
    }
  }
  return out;
}

}  // namespace picgen
