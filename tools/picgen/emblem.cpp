// Picture 9: the emblem that slides in over the last zoom. It is drawn in
// entries 1..32 (and 0) of palette 7, which it also carries as its own palette:
// the closing fade jumps those entries to palette 9 and takes them to black,
// so the two must agree. The slide never clears behind it, so its leftmost
// column is smeared across the screen: that column is a set of speed lines
// round a chrome band, and the emblem's left part runs on in the same lines.
#include <cmath>

#include "tools/picgen/det_math.h"
#include "tools/picgen/pictures.h"

namespace picgen {
namespace {

constexpr int kWidth = 140, kHeight = 75;
constexpr int kSs = 4;
constexpr double kCx = 104, kCy = 37.5, kRadius = 33;

// Colour of the speed lines at picture row y (uniform along x).
Rgb TrailColour(const Palette6& pal, double y, double& cover) {
  struct Line {
    double top, bottom;
    int first, last;  // ramp, dark edge to bright middle
  };
  static constexpr Line kLines[] = {
      {6, 7.5, 2, 9}, {13, 16.5, 18, 28}, {22, 53, 2, 15}, {58.5, 62, 18, 28}, {67.5, 69, 2, 9}};
  for (const Line& line : kLines) {
    if (y >= line.top && y < line.bottom) {
      cover = 1;
      const double u = (y - line.top) / (line.bottom - line.top);
      // A tube: bright just above the middle, dark at both edges.
      const double level = Clamp01(Sin(kPi * Pow(u, 0.8)) * 1.08);
      return pal.Get(line.first + static_cast<int>(level * (line.last - line.first)));
    }
  }
  cover = 0;
  return pal.Get(0);
}

}  // namespace

Picture MakeEmblem() {
  const Palette6 pal = ZoomPalette();
  RgbImage image(kWidth * kSs, kHeight * kSs);
  for (int py = 0; py < image.height; ++py) {
    for (int px = 0; px < image.width; ++px) {
      const double x = (px + 0.5) / kSs, y = (py + 0.5) / kSs;
      double cover = 0;
      Rgb c = TrailColour(pal, y, cover);
      const double dx = x - kCx, dy = y - kCy;
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d < kRadius) {
        const double nz = std::sqrt(1 - (d / kRadius) * (d / kRadius));
        if (d > kRadius - 5) {
          // Gold rim, rounded: lit on the upper left.
          const double u = (d - (kRadius - 5)) / 5;
          const double light = Clamp01(0.55 - (dx + dy) / d * 0.45 * (u - 0.5) * 2 + 0.2 * Sin(kPi * u));
          c = pal.Get(17 + static_cast<int>(light * 15));
        } else {
          // Blue chrome dome with the horizon mirrored across it.
          const double v = dy / (kRadius - 5);
          double level = v < 0.05 ? 0.35 + 0.6 * (0.05 - v) : 0.15 + 0.45 * v;
          level = Clamp01(level * (0.6 + 0.4 * nz) + (dx < -10 && dy < -8 ? 0.15 : 0));
          c = pal.Get(1 + static_cast<int>(level * 15));
          // An eight-pointed spark in gold.
          const double angle = Atan2(dy, dx);
          const double spike = Pow(std::fabs(Cos(angle * 4)), 6.0) * 0.62;
          const double reach = (kRadius - 8) * (0.22 + spike);
          if (d < reach) {
            const double shine =
                Clamp01(0.95 - d / reach * 0.6 + (Sin(angle * 8) * 0.25) * (dx < 0 ? 1 : -1) * 0.5);
            c = pal.Get(17 + static_cast<int>(shine * 15));
          }
        }
      }
      image.at(px, py) = c;
    }
  }
  EntrySet set;
  set.Add(0, 32);
  return {"09.png", Reduce(Downsample(image, kSs), pal, set, 0), pal};
}

}  // namespace picgen
