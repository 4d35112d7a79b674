// Pictures 1 and 2. Picture 1 is the title: a chrome "ZWERMVONK" with depth
// over a nebula and a swarm of sparks, "Quillworks" below it; its palette is
// the opening scene's palette. Five large sparks are drawn in entries 20..23,
// the entries the beat flash repaints (graded: 16..19, uniform: 18), as four
// glow zones from the rim (20) to the core (23). Picture 2 is the quill that is
// later copied over picture 1 at (228, 63): the same scene with the quill on
// it, cut out, so that only the quill appears.
#include <cmath>

#include "tools/picgen/det_math.h"
#include "tools/picgen/noise.h"
#include "tools/picgen/pictures.h"

namespace picgen {
namespace {

constexpr int kWidth = 320, kHeight = 200;
constexpr int kSs = 4;  // supersampling factor: everything is drawn at 4x, then averaged
constexpr int kQuillX = 228, kQuillY = 63, kQuillWidth = 92, kQuillHeight = 137;

// Palette layout.
constexpr int kSkyFirst = 1, kSkyLast = 15;
constexpr int kGradeFirst = 16;  // 16..19, the graded look's sources
constexpr int kBlinkFirst = 20;  // 20..23
constexpr int kSparkFirst = 24, kSparkLast = 55;
constexpr int kChromeFirst = 56, kChromeLast = 119;
constexpr int kSideFirst = 120, kSideLast = 151;
constexpr int kGoldFirst = 152, kGoldLast = 183;
constexpr int kQuillFirst = 184, kQuillLast = 223;
constexpr int kNebulaFirst = 224, kNebulaLast = 239;
constexpr int kStarFirst = 240, kStarLast = 255;

Palette6 TitlePalette() {
  Palette6 pal;
  pal.Set(0, Dac(0, 0, 0));
  pal.Ramp(kSkyFirst, kSkyLast, {Dac(0, 0, 3), Dac(2, 1, 9), Dac(7, 2, 16), Dac(14, 4, 24)});
  const Rgb grades[4] = {Dac(40, 10, 2), Dac(58, 28, 6), Dac(63, 48, 16), Dac(63, 62, 44)};
  for (int k = 0; k < 4; ++k) {
    pal.Set(kGradeFirst + k, grades[k]);
    pal.Set(kBlinkFirst + k, grades[k]);  // the graded look, as the fade-in shows it
  }
  pal.Ramp(
      kSparkFirst, kSparkLast,
      {Dac(12, 3, 16), Dac(34, 8, 14), Dac(54, 22, 6), Dac(63, 42, 12), Dac(63, 58, 36), Dac(63, 63, 60)});
  pal.Ramp(kChromeFirst, kChromeLast,
           {Dac(2, 4, 18), Dac(10, 22, 46), Dac(30, 44, 63), Dac(58, 62, 63), Dac(63, 63, 63), Dac(22, 12, 8),
            Dac(42, 24, 10), Dac(58, 40, 16), Dac(63, 54, 30), Dac(63, 62, 50)});
  pal.Ramp(kSideFirst, kSideLast,
           {Dac(1, 0, 5), Dac(6, 3, 18), Dac(14, 8, 32), Dac(26, 18, 46), Dac(40, 32, 58)});
  pal.Ramp(kGoldFirst, kGoldLast,
           {Dac(10, 5, 2), Dac(30, 16, 4), Dac(50, 32, 8), Dac(63, 50, 18), Dac(63, 62, 44)});
  pal.Ramp(
      kQuillFirst, kQuillLast,
      {Dac(4, 5, 12), Dac(16, 17, 26), Dac(32, 32, 40), Dac(48, 47, 50), Dac(58, 56, 52), Dac(63, 62, 57)});
  pal.Ramp(kNebulaFirst, kNebulaLast, {Dac(6, 2, 14), Dac(16, 4, 26), Dac(28, 8, 34), Dac(38, 14, 40)});
  pal.Ramp(kStarFirst, kStarLast, {Dac(14, 16, 30), Dac(36, 40, 54), Dac(63, 63, 63)});
  return pal;
}

struct Point {
  double x, y;
};

Point CatmullRom(const Point* p, double t) {
  const double t2 = t * t, t3 = t2 * t;
  auto f = [&](double a, double b, double c, double d) {
    return 0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
  };
  return {f(p[0].x, p[1].x, p[2].x, p[3].x), f(p[0].y, p[1].y, p[2].y, p[3].y)};
}

// Adds a round glow of the given deviation (in picture pixels) to the 4x image.
void AddGlow(RgbImage& image, double x, double y, double sigma, Rgb colour) {
  const double s4 = sigma * kSs;
  const int reach = static_cast<int>(s4 * 3) + 1;
  const int cx = static_cast<int>(x * kSs), cy = static_cast<int>(y * kSs);
  for (int py = cy - reach; py <= cy + reach; ++py) {
    for (int px = cx - reach; px <= cx + reach; ++px) {
      if (!image.inside(px, py)) continue;
      const double dx = (px + 0.5) / kSs - x, dy = (py + 0.5) / kSs - y;
      const double w = Exp(-(dx * dx + dy * dy) / (2 * sigma * sigma));
      image.at(px, py) = image.at(px, py) + colour * w;
    }
  }
}

// A thin four-pointed glint (horizontal and vertical rays).
void AddGlint(RgbImage& image, double x, double y, double length, Rgb colour) {
  const int reach = static_cast<int>(length * kSs);
  const int cx = static_cast<int>(x * kSs), cy = static_cast<int>(y * kSs);
  for (int d = -reach; d <= reach; ++d) {
    const double fall = 1.0 - std::fabs(static_cast<double>(d)) / reach;
    const Rgb c = colour * (fall * fall);
    for (int w = -1; w <= 1; ++w) {
      const double wf = w == 0 ? 1.0 : 0.35;
      if (image.inside(cx + d, cy + w)) image.at(cx + d, cy + w) = image.at(cx + d, cy + w) + c * wf;
      if (image.inside(cx + w, cy + d)) image.at(cx + w, cy + d) = image.at(cx + w, cy + d) + c * wf;
    }
  }
}

void Over(Rgb& target, Rgb colour, double alpha) {
  if (alpha > 0) target = MixRgb(target, colour, alpha > 1 ? 1 : alpha);
}

// The spark swarm's path, from the lower left up to the upper right.
constexpr Point kSwarmPath[] = {{-40, 190}, {-10, 172}, {50, 124}, {120, 100}, {190, 106},
                                {250, 82},  {298, 34},  {340, 0},  {370, -20}};
constexpr int kSwarmSegments = 6;

struct BlinkSpark {
  double x, y;
};
constexpr BlinkSpark kBlinkSparks[] = {{22, 13}, {299, 12}, {64, 104}, {184, 106}, {120, 190}};
// Zone rims: entry 20 inside 6.2 px, 21 inside 4.3, 22 inside 2.8, 23 (the core) inside 1.4.
constexpr double kZoneRadii[4] = {6.2, 4.3, 2.8, 1.4};  // entry 20 + index

void DrawBackground(RgbImage& image) {
  for (int y = 0; y < image.height; ++y) {
    const double y1 = (y + 0.5) / kSs;
    const double t = y1 / kHeight;
    const Rgb sky = t < 0.55 ? MixRgb(Dac(0, 0, 3), Dac(5, 2, 13), t / 0.55)
                             : MixRgb(Dac(5, 2, 13), Dac(14, 4, 24), (t - 0.55) / 0.45);
    for (int x = 0; x < image.width; ++x) {
      const double x1 = (x + 0.5) / kSs;
      // Two layers of haze: a violet veil and brighter knots where both are thick.
      const double n = Fbm(x1 / 70.0, y1 / 45.0, 11, 5);
      const double knots = Fbm(x1 / 28.0 + 3.0, y1 / 22.0, 29, 4);
      const double veil = SmoothStep(0.42, 0.78, n);
      const double glow = veil * SmoothStep(0.5, 0.8, knots);
      Rgb c = sky;
      c = MixRgb(c, Dac(18, 5, 30), veil * 0.55);
      c = MixRgb(c, Dac(36, 14, 40), glow * 0.6);
      image.at(x, y) = c;
    }
  }
}

void DrawStars(RgbImage& image) {
  Random random(1996);
  for (int i = 0; i < 260; ++i) {
    const double x = random.Next() * kWidth, y = random.Next() * kHeight;
    const double b = random.Next();
    const double level = 0.25 + 0.75 * b * b * b;
    AddGlow(image, x, y, 0.38, MixRgb(Dac(30, 36, 63), Dac(63, 63, 63), b) * level);
  }
  for (int i = 0; i < 9; ++i) {
    const double x = 8 + random.Next() * (kWidth - 16), y = 4 + random.Next() * (kHeight - 8);
    AddGlow(image, x, y, 0.6, Dac(56, 60, 63));
    AddGlint(image, x, y, 3.5 + random.Next() * 3, Dac(30, 34, 50));
  }
}

void DrawSwarm(RgbImage& image) {
  Random random(4242);
  for (int i = 0; i < 1500; ++i) {
    const double u = random.Next() * kSwarmSegments;
    const int segment = static_cast<int>(u);
    const Point p = CatmullRom(&kSwarmPath[segment], u - segment);
    // Thicker and denser in the middle of the path.
    const double middle = 1.0 - std::fabs(u / kSwarmSegments - 0.45) * 1.6;
    const double spread = 4.0 + 10.0 * (middle > 0 ? middle : 0);
    const double x = p.x + random.Normal() * spread, y = p.y + random.Normal() * spread * 0.7;
    const double heat = random.Next();
    const double level = 0.35 + 0.9 * heat * heat;
    const Rgb core = MixRgb(Dac(60, 26, 4), Dac(63, 60, 40), heat);
    AddGlow(image, x, y, 0.42, core * level);
    AddGlow(image, x, y, 1.8, Dac(34, 10, 4) * (level * 0.25));
  }
  for (const BlinkSpark& s : kBlinkSparks) {
    AddGlow(image, s.x, s.y, 6.0, Dac(40, 12, 4) * 0.6);
    AddGlint(image, s.x, s.y, 22, Dac(63, 48, 20) * 1.1);
  }
}

// The chrome logo: an extruded body seen from the upper left, a bevelled face.
void DrawLogo(RgbImage& image, const Fonts& fonts) {
  const std::string text = "ZWERMVONK";
  const double tracking = 1.0;
  const double target_width = 292;
  const Font& font = fonts.sans_condensed_bold;
  const int size = static_cast<int>(100 * target_width / font.Measure(text, 100, tracking));
  const double width = font.Measure(text, size, tracking);
  const double cap = size * 0.729;
  const double top = 22;
  const double left = (kWidth - width) / 2 - 3;
  Mask face(image.width, image.height);
  font.Draw(face, text, size * kSs, left * kSs, (top + cap) * kSs, tracking * kSs);

  // Extrusion: the face pushed back along (0.5, 0.9) per step; each pixel
  // keeps the nearest step that covers it.
  constexpr int kDepth = 36;
  Grid<int> depth(image.width, image.height, 0);
  for (int d = kDepth; d >= 1; --d) {
    const int dx = static_cast<int>(std::floor(d * 0.45 + 0.5)),
              dy = static_cast<int>(std::floor(d * 0.9 + 0.5));
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        if (face.inside(x - dx, y - dy) && face.at(x - dx, y - dy) > 0.5) depth.at(x, y) = d;
  }
  // A dark rim round face and body.
  Mask body(image.width, image.height);
  for (size_t i = 0; i < body.cells.size(); ++i)
    body.cells[i] = (depth.cells[i] > 0 || face.cells[i] > 0.5) ? 1 : 0;
  const Mask rim = Blur(body, 2);
  const Mask height = Blur(face, 6);

  for (int y = 1; y + 1 < image.height; ++y) {
    for (int x = 1; x + 1 < image.width; ++x) {
      Rgb& c = image.at(x, y);
      Over(c, Dac(1, 0, 4), SmoothStep(0.0, 0.25, rim.at(x, y)) * 0.9);
      if (depth.at(x, y) > 0) {
        const double t = (depth.at(x, y) - 1.0) / (kDepth - 1);
        // Brighter where the body turns towards the light, darker far back.
        Rgb side = MixRgb(Dac(44, 36, 62), Dac(5, 3, 16), Pow(t, 0.6));
        const double y1 = (y + 0.5) / kSs;
        side = side * (0.8 + 0.35 * Clamp01((y1 - top) / (cap + 8)));
        c = side;
      }
      const double a = face.at(x, y);
      if (a <= 0) continue;
      const double gx = height.at(x + 1, y) - height.at(x - 1, y);
      const double gy = height.at(x, y + 1) - height.at(x, y - 1);
      double nx = -gx * 9, ny = -gy * 9, nz = 1;
      const double inv = 1.0 / std::sqrt(nx * nx + ny * ny + nz * nz);
      nx *= inv, ny *= inv, nz *= inv;
      const double lx = -0.48, ly = -0.62, lz = 0.62;
      const double diffuse = Clamp01(nx * lx + ny * ly + nz * lz);
      double hx = lx, hy = ly, hz = lz + 1;
      const double hinv = 1.0 / std::sqrt(hx * hx + hy * hy + hz * hz);
      double highlight = Clamp01((nx * hx + ny * hy + nz * hz) * hinv);
      for (int i = 0; i < 5; ++i) highlight *= highlight;  // ^32
      // The chrome's mirrored horizon, bent by the bevel.
      const double y1 = (y + 0.5) / kSs;
      const double u = Clamp01((y1 - top) / cap + ny * 0.35);
      Rgb chrome;
      if (u < 0.52) {
        chrome = MixRgb(Dac(8, 16, 42), Dac(44, 54, 63), Pow(u / 0.52, 1.6));
      } else if (u < 0.56) {
        chrome = MixRgb(Dac(63, 63, 63), Dac(26, 14, 8), (u - 0.52) / 0.04);
      } else {
        chrome = MixRgb(Dac(26, 14, 8), Dac(63, 56, 30), Pow((u - 0.56) / 0.44, 0.8));
      }
      Rgb lit = chrome * (0.55 + 0.6 * diffuse) + Rgb{1, 1, 1} * (highlight * 0.9);
      Over(c, lit, a);
    }
  }
  // Two glints where the light catches the chrome's upper edge.
  for (const Point glint : {Point{left + 4, top + 1.5}, Point{left + width * 0.63, top + 1}}) {
    AddGlow(image, glint.x, glint.y, 0.9, Dac(50, 56, 63));
    AddGlint(image, glint.x, glint.y, 9, Dac(40, 46, 63));
  }
}

// "Quillworks" in gold italics with a calligraphic swash that ends where the
// quill's nib will touch it.
void DrawSignature(RgbImage& image, const Fonts& fonts) {
  const std::string text = "Quillworks";
  const int size = 36;
  const double left = 30, baseline = 156;
  Mask letters(image.width, image.height);
  fonts.serif_italic.Draw(letters, text, size * kSs, left * kSs, baseline * kSs, 0.4 * kSs);
  // The swash: a cubic curve, thick where it runs down-right like a broad nib.
  const Point s0{34, 168}, s1{96, 186}, s2{168, 156}, s3{233, 174};
  Mask swash(image.width, image.height);
  for (int i = 0; i <= 4000; ++i) {
    const double t = i / 4000.0, m = 1 - t;
    const double x = m * m * m * s0.x + 3 * m * m * t * s1.x + 3 * m * t * t * s2.x + t * t * t * s3.x;
    const double y = m * m * m * s0.y + 3 * m * m * t * s1.y + 3 * m * t * t * s2.y + t * t * t * s3.y;
    const double dx = 3 * m * m * (s1.x - s0.x) + 6 * m * t * (s2.x - s1.x) + 3 * t * t * (s3.x - s2.x);
    const double dy = 3 * m * m * (s1.y - s0.y) + 6 * m * t * (s2.y - s1.y) + 3 * t * t * (s3.y - s2.y);
    const double len = std::sqrt(dx * dx + dy * dy);
    const double nib = std::fabs((dx + dy) / (len * 1.41421356));  // broad nib at 45 degrees
    const double taper = SmoothStep(0.0, 0.12, t) * (0.35 + 0.65 * SmoothStep(1.0, 0.8, t));
    const double half = (0.35 + 1.5 * nib) * taper * kSs;
    const int r = static_cast<int>(half) + 1;
    for (int py = static_cast<int>(y * kSs) - r; py <= static_cast<int>(y * kSs) + r; ++py)
      for (int px = static_cast<int>(x * kSs) - r; px <= static_cast<int>(x * kSs) + r; ++px) {
        const double ddx = px + 0.5 - x * kSs, ddy = py + 0.5 - y * kSs;
        if (swash.inside(px, py) && ddx * ddx + ddy * ddy <= half * half) swash.at(px, py) = 1;
      }
  }
  Mask ink(image.width, image.height);
  for (size_t i = 0; i < ink.cells.size(); ++i)
    ink.cells[i] = letters.cells[i] > swash.cells[i] ? letters.cells[i] : swash.cells[i];
  const Mask soft = Blur(ink, 3);  // the drop shadow, and the height the letters are lit by
  const int off = 2 * kSs;
  for (int y = 1; y + 1 < image.height; ++y) {
    for (int x = 1; x + 1 < image.width; ++x) {
      Rgb& c = image.at(x, y);
      if (x >= off && y >= off) c = c * (1.0 - 0.75 * soft.at(x - off, y - off));
      const double a = ink.at(x, y);
      if (a <= 0) continue;
      const double gy = soft.at(x, y + 1) - soft.at(x, y - 1);
      const double gx = soft.at(x + 1, y) - soft.at(x - 1, y);
      const double light = Clamp01(0.6 - (gx * 0.6 + gy) * 6);
      const double y1 = (y + 0.5) / kSs;
      const double u = Clamp01((y1 - (baseline - 27)) / 40);
      Rgb gold = MixRgb(Dac(63, 58, 34), Dac(44, 24, 6), u);
      gold = gold * (0.65 + 0.6 * light);
      Over(c, gold, a);
    }
  }
}

// The quill: a feather on a curved shaft, its nib at the end of the swash.
void DrawQuill(RgbImage& image) {
  // Shaft as a quadratic curve in picture pixels, nib first.
  const Point q0{233.5, 175.0}, q1{256, 114}, q2{306, 74};
  constexpr int kSamples = 600;
  Point curve[kSamples + 1];
  for (int i = 0; i <= kSamples; ++i) {
    const double t = static_cast<double>(i) / kSamples, m = 1 - t;
    curve[i] = {m * m * q0.x + 2 * m * t * q1.x + t * t * q2.x,
                m * m * q0.y + 2 * m * t * q1.y + t * t * q2.y};
  }
  RgbImage quill(image.width, image.height);
  Mask alpha(image.width, image.height);
  const int x0 = kQuillX * kSs, y0 = kQuillY * kSs;
  for (int py = y0; py < y0 + kQuillHeight * kSs; ++py) {
    for (int px = x0; px < x0 + kQuillWidth * kSs; ++px) {
      const double x = (px + 0.5) / kSs, y = (py + 0.5) / kSs;
      int best = 0;
      double best_d = 1e30;
      for (int i = 0; i <= kSamples; i += 4) {
        const double dx = x - curve[i].x, dy = y - curve[i].y;
        if (dx * dx + dy * dy < best_d) best_d = dx * dx + dy * dy, best = i;
      }
      for (int i = best - 4; i <= best + 4; ++i) {
        if (i < 0 || i > kSamples) continue;
        const double dx = x - curve[i].x, dy = y - curve[i].y;
        if (dx * dx + dy * dy < best_d) best_d = dx * dx + dy * dy, best = i;
      }
      const double t = static_cast<double>(best) / kSamples;
      const int a = best > 0 ? best - 1 : 0, b = best < kSamples ? best + 1 : kSamples;
      const double tx = curve[b].x - curve[a].x, ty = curve[b].y - curve[a].y;
      const double tl = std::sqrt(tx * tx + ty * ty);
      // Signed distance: positive on the left of the shaft (seen nib to tip).
      const double side = ((x - curve[best].x) * -ty + (y - curve[best].y) * tx) / tl;
      const double dist = std::sqrt(best_d);
      const double along = t * 150;  // roughly the shaft's length in pixels
      Rgb colour;
      double cover = 0;
      if (t < 0.085) {
        // Gold nib with a slit, narrowing to the point.
        const double half = 0.6 + t / 0.085 * 2.6;
        if (dist < half) {
          cover = 1;
          const double shade = 0.55 + 0.45 * (side / half);
          colour = MixRgb(Dac(34, 18, 4), Dac(63, 54, 24), Clamp01(shade));
          if (std::fabs(side) < 0.35 && t > 0.015) colour = Dac(10, 5, 2);
        }
      } else if (t < 0.22) {
        // The bare barrel of the quill.
        const double half = 1.6 + (t - 0.085) * 3;
        if (dist < half) {
          cover = 1;
          colour = MixRgb(Dac(58, 56, 50), Dac(26, 26, 32), Clamp01(0.5 - side / half * 0.5));
        }
      } else {
        const double u = (t - 0.22) / 0.78;
        const double profile = Pow(Sin(kPi * Clamp01(u * 0.96 + 0.02)), 0.55) * (1.0 - 0.35 * u);
        const double reach = side > 0 ? 15.5 * profile : 10.0 * profile;
        // Barbs sweep towards the tip; a few splits break the vane's edge.
        const double barb = Fract((along - std::fabs(side) * 1.15) / 2.6);
        const double split = Fract((along - std::fabs(side) * 1.6) / 23.0 + (side > 0 ? 0.3 : 0.0));
        const double edge = reach * (1.0 - 0.16 * SmoothStep(0.82, 1.0, split));
        // Splits: narrow gaps between barbs from the edge half-way to the shaft.
        const bool gap = split > 0.93 && std::fabs(side) > reach * 0.45;
        if (dist < 0.7) {
          cover = 1;
          colour = Dac(63, 62, 56);
        } else if (std::fabs(side) < edge && dist < edge + 0.5 && !gap) {  // dist: nothing past the tip
          cover = Clamp01((edge - std::fabs(side)) * 2.0);
          const double across = std::fabs(side) / (reach + 0.01);
          double level = side > 0 ? 0.9 - 0.35 * across : 0.58 - 0.25 * across;
          level *= 0.74 + 0.26 * Sin(barb * 2 * kPi);
          level *= 0.8 + 0.2 * SmoothStep(0.0, 0.3, u);
          colour = MixRgb(Dac(8, 9, 18), Dac(63, 62, 57), Clamp01(level));
        }
      }
      if (cover > 0) {
        quill.at(px, py) = colour;
        alpha.at(px, py) = cover;
      }
    }
  }
  const Mask soft = Blur(alpha, 4);
  const int off = 4 * kSs;
  for (int py = y0; py < y0 + kQuillHeight * kSs; ++py) {
    for (int px = x0; px < x0 + kQuillWidth * kSs; ++px) {
      Rgb& c = image.at(px, py);
      const double s = soft.inside(px - off, py - off) ? soft.at(px - off, py - off) : 0;
      if (s > 0) c = c * (1.0 - 0.7 * s);
      Over(c, quill.at(px, py), alpha.at(px, py));
    }
  }
}

RgbImage Clamped(RgbImage image) {
  for (Rgb& c : image.cells) c = {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b)};
  return image;
}

// Reduces the 4x scene and paints the blinking zones, dithered at their rims.
IndexImage Finish(const RgbImage& scene, const Palette6& pal) {
  EntrySet set;
  set.Add(0, kGradeFirst - 1).Add(kSparkFirst, 255);
  IndexImage out = Reduce(Downsample(Clamped(scene), kSs), pal, set, 1.2 / 63);
  for (const BlinkSpark& s : kBlinkSparks) {
    for (int y = static_cast<int>(s.y) - 9; y <= static_cast<int>(s.y) + 9; ++y) {
      for (int x = static_cast<int>(s.x) - 9; x <= static_cast<int>(s.x) + 9; ++x) {
        if (!out.inside(x, y)) continue;
        const double dx = x + 0.5 - s.x, dy = y + 0.5 - s.y;
        const double d = std::sqrt(dx * dx + dy * dy) + (Bayer8(x, y) - 0.5) * 1.1;
        for (int zone = 3; zone >= 0; --zone) {
          if (d < kZoneRadii[zone]) {
            out.at(x, y) = static_cast<uint8_t>(kBlinkFirst + zone);
            break;
          }
        }
      }
    }
  }
  return out;
}

}  // namespace

std::vector<Picture> MakeTitlePictures(const Fonts& fonts) {
  const Palette6 pal = TitlePalette();
  RgbImage scene(kWidth * kSs, kHeight * kSs);
  DrawBackground(scene);
  DrawStars(scene);
  DrawSwarm(scene);
  DrawLogo(scene, fonts);
  DrawSignature(scene, fonts);
  Picture title{"01.png", Finish(scene, pal), pal};

  DrawQuill(scene);
  const IndexImage with_quill = Finish(scene, pal);
  Picture quill{"02.png", IndexImage(kQuillWidth, kQuillHeight), pal};
  for (int y = 0; y < kQuillHeight; ++y)
    for (int x = 0; x < kQuillWidth; ++x) quill.pixels.at(x, y) = with_quill.at(kQuillX + x, kQuillY + y);
  return {std::move(title), std::move(quill)};
}

}  // namespace picgen
