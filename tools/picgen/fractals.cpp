// Pictures 7 and 8 and palette 7, the zoom scene's palette: entry 0 is the
// black around the zooms and of the closing row wipe, 1..32 belong to the
// emblem (picture 9) and are the only entries the closing fade touches, so
// the fractals leave them alone; entry 40, the colour of the closing column
// wipe, is a royal blue from the deep end of the Julia set's colours (33..151);
// the Mandelbrot set of picture 8 uses 152..255.
#include <cmath>

#include "tools/picgen/det_math.h"
#include "tools/picgen/pictures.h"

namespace picgen {
namespace {

constexpr int kJuliaFirst = 33, kJuliaLast = 151;
constexpr int kWipeEntry = 40;
constexpr int kMandelFirst = 152, kMandelLast = 255;
// Screen pixels of mode 13h are 1.2 times as tall as wide.
constexpr double kPixelAspect = 1.2;

// Smooth escape count of z -> z^2 + c from z0, or -1 inside the set.
double Escape(double zx, double zy, double cx, double cy, int max_iterations) {
  for (int n = 0; n < max_iterations; ++n) {
    const double xx = zx * zx, yy = zy * zy;
    if (xx + yy > 256.0) return n + 1 - Log(Log(xx + yy) * 0.5) / Log(2.0);
    zy = 2 * zx * zy + cy;
    zx = xx - yy + cx;
  }
  return -1;
}

// Renders with 3 x 3 samples per pixel; `colour` maps an escape count to a colour.
template <typename Colour>
RgbImage RenderFractal(int width, int height, double centre_x, double span_x, bool julia, Colour colour) {
  RgbImage image(width, height);
  const double scale = span_x / width;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      Rgb sum;
      for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
          const double px = centre_x + (x + (i + 0.5) / 3 - width / 2.0) * scale;
          const double py = (y + (j + 0.5) / 3 - height / 2.0) * scale * kPixelAspect;
          const double mu = julia ? Escape(px, py, -0.8, 0.156, 400) : Escape(0, 0, px, py, 400);
          sum = sum + colour(mu);
        }
      }
      image.at(x, y) = sum * (1.0 / 9);
    }
  }
  return image;
}

}  // namespace

Palette6 ZoomPalette() {
  Palette6 pal;
  pal.Set(0, Dac(0, 0, 0));
  // The emblem's blue chrome and gold.
  pal.Ramp(1, 16, {Dac(1, 2, 8), Dac(6, 14, 32), Dac(20, 36, 56), Dac(46, 56, 63), Dac(63, 63, 63)});
  pal.Ramp(17, 32, {Dac(10, 4, 1), Dac(32, 16, 3), Dac(52, 34, 8), Dac(63, 52, 20), Dac(63, 63, 46)});
  pal.Ramp(kJuliaFirst, kWipeEntry, {Dac(1, 1, 8), Dac(10, 12, 42)});
  pal.Ramp(kWipeEntry, kJuliaLast,
           {Dac(10, 12, 42), Dac(10, 30, 58), Dac(24, 54, 63), Dac(56, 63, 63), Dac(63, 56, 30),
            Dac(63, 36, 8), Dac(50, 12, 6), Dac(30, 2, 12)});
  pal.Ramp(kMandelFirst, kMandelLast,
           {Dac(4, 0, 10), Dac(22, 2, 32), Dac(46, 8, 40), Dac(63, 30, 20), Dac(63, 52, 12), Dac(63, 63, 44),
            Dac(30, 52, 48), Dac(8, 20, 36), Dac(4, 0, 10)});
  return pal;
}

std::vector<Picture> MakeFractalPictures() {
  const Palette6 pal = ZoomPalette();
  // Picture 7: the Julia set of c = -0.8 + 0.156i, symmetric about its centre,
  // so it stays readable however the zooms squeeze it.
  auto julia_colour = [&](double mu) {
    if (mu < 0) return pal.Get(0);
    const double g = Pow(Clamp01(Log(mu + 1) / Log(120.0)), 1.9);
    return pal.Get(kJuliaFirst + static_cast<int>(g * (kJuliaLast - kJuliaFirst)));
  };
  EntrySet julia_set;
  julia_set.Add(0, 0).Add(kJuliaFirst, kJuliaLast);
  Picture julia{"07.png", Reduce(RenderFractal(320, 178, 0.0, 3.3, true, julia_colour), pal, julia_set, 0),
                pal};

  // Picture 8: the Mandelbrot set, its outside in repeating bands.
  auto mandel_colour = [&](double mu) {
    if (mu < 0) return pal.Get(0);
    const double g = Fract(Log(mu + 1) * 0.9);
    return pal.Get(kMandelFirst + static_cast<int>(g * (kMandelLast - kMandelFirst)));
  };
  EntrySet mandel_set;
  mandel_set.Add(0, 0).Add(kMandelFirst, kMandelLast);
  Picture mandel{"08.png",
                 Reduce(RenderFractal(320, 180, -0.62, 3.3, false, mandel_colour), pal, mandel_set, 0), pal};
  return {std::move(julia), std::move(mandel)};
}

}  // namespace picgen
