// Pictures 3 and 4, built for colour cycling: every pixel of their cycled
// parts is a phase, entry 16 + (phase mod 128), so rotating entries 16..143
// makes the pattern flow. Both use entries 0..143 only, the entries the
// picture show loads while they are on screen.
#include <algorithm>
#include <cmath>

#include "tools/picgen/det_math.h"
#include "tools/picgen/pictures.h"

namespace picgen {
namespace {

constexpr int kCycleFirst = 16, kCycleCount = 128;

uint8_t CycleEntry(double phase) {
  int step = static_cast<int>(std::floor(Fract(phase) * kCycleCount));
  if (step >= kCycleCount) step = kCycleCount - 1;
  return static_cast<uint8_t>(kCycleFirst + step);
}

double Distance(double x, double y, double cx, double cy) {
  return std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
}

}  // namespace

// Picture 3 is seen in palette 5's colours (the first fade blends them into
// its palette), so it carries palette 5 too. It is a plasma of five waves;
// its recoloured bands later run half a turn out of step with the rest.
Picture MakePlasma() {
  Picture picture{"03.png", IndexImage(320, 100), NightPalette()};
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 320; ++x) {
      const double v = Sin(x / 23.0) + Sin(y / 13.0 + x / 41.0) + Sin((x + 1.7 * y) / 31.0) +
                       Sin(Distance(x, y, 228, 38) / 11.0) + Sin(Distance(x, y, 64, 86) / 15.0);
      picture.pixels.at(x, y) = CycleEntry(v * 0.21);
    }
  }
  return picture;
}

// Picture 4: two wave sources whose rings interfere, in a fire-and-ice cycle
// of its own palette, inside a bevelled steel frame in entries 1..15.
Picture MakeInterference() {
  Picture picture{"04.png", IndexImage(320, 200), {}};
  Palette6& pal = picture.palette;
  pal.Set(0, Dac(0, 0, 0));
  pal.Ramp(1, 15, {Dac(3, 4, 7), Dac(14, 16, 22), Dac(30, 33, 40), Dac(50, 53, 58), Dac(63, 63, 63)});
  pal.CyclicRamp(kCycleFirst, kCycleFirst + kCycleCount - 1,
                 {Dac(0, 2, 12), Dac(4, 14, 44), Dac(14, 44, 63), Dac(58, 63, 63), Dac(63, 50, 16),
                  Dac(56, 18, 4), Dac(26, 2, 14)});
  for (int e = 144; e < 256; ++e) pal.Set(e, Dac(63, 63, 63));  // never loaded: the screen keeps them white
  constexpr int kFrame = 6;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int edge = std::min(std::min(x, 319 - x), std::min(y, 199 - y));
      uint8_t entry;
      if (edge < kFrame) {
        // Lit from the upper left: the top and left bevels bright, the others dark,
        // and a groove in the middle of the frame.
        const bool lit = (y == edge || x == edge) && !(319 - x == edge || 199 - y == edge);
        int level = lit ? 13 - 2 * std::abs(edge - 1) : 5 - std::abs(edge - 1);
        if (edge == 3) level = lit ? 4 : 2;
        if (edge == kFrame - 1) level = lit ? 3 : 9;
        entry = static_cast<uint8_t>(std::clamp(level, 1, 15));
      } else {
        const double d1 = Distance(x, y, 104, 88), d2 = Distance(x, y, 222, 120);
        const double phase = d1 / 26.0 + 0.55 * Sin(d2 / 7.5) / (1.0 + d2 / 160.0) + d2 / 61.0;
        entry = CycleEntry(phase);
      }
      picture.pixels.at(x, y) = entry;
    }
  }
  return picture;
}

}  // namespace picgen
