// Picture 10: only its palette matters to the demo. Entries 1..47 are the base
// colours of the tunnel's 47 rings, one hue circle round, so the colours flow
// without a seam as the rings travel; the tunnel dims them to
// component x depth / 60 + 12, so they are full and saturated here. Entry 0
// is the tunnel's background. The pixels show a small tunnel in those colours.
#include <cmath>

#include "tools/picgen/det_math.h"
#include "tools/picgen/pictures.h"

namespace picgen {

Picture MakeRings() {
  Picture picture{"10.png", IndexImage(80, 50), {}};
  Palette6& pal = picture.palette;
  pal.Set(0, Dac(0, 0, 5));
  pal.CyclicRamp(1, 47,
                 {Dac(10, 26, 63), Dac(0, 54, 63), Dac(8, 63, 36), Dac(52, 63, 8), Dac(63, 38, 0),
                  Dac(63, 8, 30), Dac(54, 6, 63), Dac(28, 12, 63)});
  // The tunnel's own geometry at a quarter of its size, every second ring: ring i at depth i has
  // radius 240 - 240 sin(n / 240 x 90 degrees) with n = 5i + 6.
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 80; ++x) {
      picture.pixels.at(x, y) = 0;
      for (int i = 46; i >= 0; i -= 2) {
        const int n = 5 * i + 6;
        const double radius = (240.0 - 240.0 * Sin(n / 240.0 * kPi / 2)) / 4.0;
        const double cx = 40 + 10 * Sin(i * 0.15), cy = 25 + 6 * Sin(i * 0.11);
        const double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
        if (std::fabs(d - radius) < 0.5) {
          picture.pixels.at(x, y) = static_cast<uint8_t>(i + 1);
          break;
        }
      }
    }
  }
  return picture;
}

}  // namespace picgen
