// Pictures 5 and 6 and palette 5. Palette 5 is the picture show's colour
// source: 16..143 cycle all scene long (the sky and, through the first fade,
// picture 3), 192..223 carry the running light (the bridge lamps), 192..255
// fade in with picture 5; 144..191 stay white on screen, so nothing uses
// them. Entry 241 is not used by picture 5: it turns black when picture 6
// comes and then fades in alone as picture 6's moon, which is drawn in 241
// on entry 0.
#include <algorithm>
#include <cmath>

#include "tools/picgen/det_math.h"
#include "tools/picgen/noise.h"
#include "tools/picgen/pictures.h"

namespace picgen {
namespace {

constexpr int kDarkFirst = 1, kDarkLast = 15;
constexpr int kCycleFirst = 16, kCycleCount = 128;
constexpr int kLampFirst = 192, kLampCount = 32;
constexpr int kPlanetFirst = 224, kPlanetLast = 236;
constexpr int kRingFirst = 237, kRingLast = 240;
constexpr int kMoonEntry = 241;
constexpr int kWindowFirst = 242, kWindowLast = 249;
constexpr int kStarFirst = 250, kStarLast = 255;

constexpr int kWidth = 320, kHeight = 150;
constexpr int kHorizon = 100;

uint8_t CycleEntry(double phase) {
  int step = static_cast<int>(std::floor(Fract(phase) * kCycleCount));
  if (step >= kCycleCount) step = kCycleCount - 1;
  return static_cast<uint8_t>(kCycleFirst + step);
}

// The sky's phase: bands that sag and ripple like a slow aurora.
double SkyPhase(double x, double y) {
  return y / 62.0 + 0.16 * Sin(x / 37.0 + y / 53.0) + 0.07 * Sin(x / 13.0 - y / 19.0) +
         0.2 * Fbm(x / 60.0, y / 30.0, 77, 3);
}

struct Building {
  int left, right, top;
  bool antenna;
};

std::vector<Building> Skyline() {
  std::vector<Building> buildings;
  Random random(5150);
  int x = -4;
  while (x < kWidth) {
    const int width = 6 + static_cast<int>(random.Next() * 14);
    // Taller towers in the middle of the city.
    const double centre = 1.0 - std::fabs((x - 150) / 170.0);
    const double base = random.Next() * 16;
    const int height = 6 + static_cast<int>(base + centre * centre * random.Next() * 34);
    buildings.push_back({x, x + width - 1, kHorizon - height, random.Next() < 0.25});
    x += width + (random.Next() < 0.3 ? 1 : 0);
  }
  return buildings;
}

// Deck height of the bridge at x (towers at 72 and 248).
constexpr int kDeck = 96;
constexpr int kTowerA = 72, kTowerB = 248, kTowerTop = 46;

double CableY(double x) {
  // Sags between the towers, falls to the deck outside them.
  if (x >= kTowerA && x <= kTowerB) {
    const double u = (x - (kTowerA + kTowerB) / 2.0) / ((kTowerB - kTowerA) / 2.0);
    return kDeck - 3 - (kDeck - 3 - kTowerTop) * u * u;
  }
  const double d = x < kTowerA ? kTowerA - x : x - kTowerB;
  return kTowerTop + (kDeck - 3 - kTowerTop) * Clamp01(d / 72.0);
}

}  // namespace

Palette6 NightPalette() {
  Palette6 pal;
  pal.Set(0, Dac(0, 0, 0));
  pal.Ramp(kDarkFirst, kDarkLast, {Dac(1, 1, 4), Dac(3, 3, 10), Dac(7, 8, 18), Dac(14, 16, 30)});
  pal.CyclicRamp(kCycleFirst, kCycleFirst + kCycleCount - 1,
                 {Dac(4, 2, 20), Dac(20, 4, 38), Dac(44, 6, 42), Dac(62, 22, 30), Dac(63, 44, 14),
                  Dac(63, 60, 36), Dac(18, 48, 52), Dac(6, 18, 44)});
  for (int e = 144; e < 192; ++e) pal.Set(e, Dac(63, 63, 63));
  // The running light: a bright head at 196 with its tail below, the rest dim.
  for (int j = 0; j < kLampCount; ++j) {
    const int from_head = 4 - j;  // the head at j = 4, its tail at j < 4
    Rgb c = Dac(38, 22, 6);
    if (from_head >= 0) c = MixRgb(Dac(63, 63, 56), Dac(44, 28, 8), from_head / 4.0);
    if (j == 5) c = Dac(54, 40, 14);
    pal.Set(kLampFirst + j, c);
  }
  pal.Ramp(kPlanetFirst, kPlanetLast,
           {Dac(1, 3, 8), Dac(6, 18, 26), Dac(16, 38, 42), Dac(40, 58, 54), Dac(60, 63, 58)});
  pal.Ramp(kRingFirst, kRingLast, {Dac(16, 12, 22), Dac(52, 44, 40)});
  pal.Set(kMoonEntry, Dac(60, 57, 46));
  pal.Ramp(kWindowFirst, kWindowLast, {Dac(30, 16, 4), Dac(56, 40, 12), Dac(63, 60, 36)});
  pal.Ramp(kStarFirst, kStarLast, {Dac(18, 20, 34), Dac(63, 63, 63)});
  return pal;
}

std::vector<Picture> MakeNightPictures() {
  const Palette6 pal = NightPalette();
  Picture city{"05.png", IndexImage(kWidth, kHeight), pal};
  IndexImage& px = city.pixels;

  // Sky, with a few stars in its upper part.
  for (int y = 0; y < kHorizon; ++y)
    for (int x = 0; x < kWidth; ++x) px.at(x, y) = CycleEntry(SkyPhase(x, y));
  Random stars(31337);
  for (int i = 0; i < 70; ++i) {
    const int x = static_cast<int>(stars.Next() * kWidth);
    const double high = stars.Next();
    const int y = static_cast<int>(high * stars.Next() * 70);
    px.at(x, y) = static_cast<uint8_t>(kStarFirst + static_cast<int>(stars.Next() * 6));
  }

  // The ringed planet, lit from the left, its ring in front below the equator.
  const double pcx = 262, pcy = 17, pr = 15;
  const double tilt = 0.32;
  auto ring_at = [&](double x, double y, bool front) {
    const double dx = x - pcx, dy = y - pcy;
    const double rx = dx * 0.94 + dy * 0.34, ry = (-dx * 0.34 + dy * 0.94) / tilt;
    const double d = std::sqrt(rx * rx + ry * ry);
    if (d < pr * 1.35 || d > pr * 2.05) return -1;
    if ((ry > 0) != front) return -1;
    const double band = Fract(d / 3.1);
    return (band < 0.2) ? -1 : kRingFirst + static_cast<int>(Clamp01((d - pr * 1.35) / (pr * 0.75)) * 3.99);
  };
  for (int y = 0; y < 50; ++y) {
    for (int x = 200; x < kWidth; ++x) {
      const double xs = x + 0.5, ys = y + 0.5;
      const int back = ring_at(xs, ys, false);
      if (back >= 0) px.at(x, y) = static_cast<uint8_t>(back);
      const double dx = (xs - pcx) / pr, dy = (ys - pcy) / pr;
      const double rr = dx * dx + dy * dy;
      if (rr < 1) {
        const double dz = std::sqrt(1 - rr);
        const double light = Clamp01(-dx * 0.7 - dy * 0.35 + dz * 0.62);
        const double stripes = 0.12 * Sin((dy * 0.94 - dx * 0.34) * 11.0);
        const double level = Clamp01(light * (0.9 + stripes)) + (Bayer8(x, y) - 0.5) / 12;
        px.at(x, y) = static_cast<uint8_t>(kPlanetFirst + static_cast<int>(Clamp01(level) * 12.99));
      }
      const int front = ring_at(xs, ys, true);
      if (front >= 0) px.at(x, y) = static_cast<uint8_t>(front);
    }
  }

  // The city: dark blocks with a scatter of lit windows.
  Random windows(808);
  for (const Building& b : Skyline()) {
    const uint8_t shade = static_cast<uint8_t>(kDarkFirst + 1 + (b.top % 2));
    for (int x = std::max(b.left, 0); x <= std::min(b.right, kWidth - 1); ++x) {
      for (int y = b.top; y < kHorizon; ++y) {
        px.at(x, y) = x == b.left ? static_cast<uint8_t>(kDarkFirst + 3) : shade;
        const bool window_cell = (x - b.left) % 3 == 1 && (y - b.top) % 3 == 2 && x < b.right;
        if (window_cell && windows.Next() < 0.22)
          px.at(x, y) = static_cast<uint8_t>(kWindowFirst + static_cast<int>(windows.Next() * 8));
      }
    }
    if (b.antenna && b.top > 12) {
      const int ax = (b.left + b.right) / 2;
      for (int y = b.top - 7; y < b.top; ++y)
        if (ax >= 0 && ax < kWidth) px.at(ax, y) = kDarkFirst + 1;
      if (ax >= 0 && ax < kWidth) px.at(ax, b.top - 8) = kWindowLast;
    }
  }

  // The lake: the sky mirrored, broken by ripples and dark swell; the city's
  // reflection as dark wavering columns.
  for (int y = kHorizon; y < kHeight; ++y) {
    const int depth = y - kHorizon;
    for (int x = 0; x < kWidth; ++x) {
      const double wobble = 1.6 * Sin(y * 1.7 + x / 23.0) * (1 + depth / 20.0);
      const double mirror_y = kHorizon - 1 - depth * 1.4;
      const int sx = std::clamp(static_cast<int>(x + wobble), 0, kWidth - 1);
      uint8_t reflected = px.at(sx, std::max(0, static_cast<int>(mirror_y)));
      if (reflected >= kCycleFirst + kCycleCount) reflected = kDarkFirst + 2;  // windows, stars
      const double swell = Sin(x / 9.0 + Sin(y * 0.9) * 3 + y * 2.3) + Sin(x / 4.3 - y * 1.3);
      const double dark_share = 0.25 + depth / 70.0;
      if (swell < -2 + 4 * dark_share * 0.8 || (y & 1 && Bayer8(x, y) < dark_share * 0.6))
        reflected = static_cast<uint8_t>(kDarkFirst + 4 + static_cast<int>(Clamp01((swell + 2) / 4) * 6));
      px.at(x, y) = reflected;
    }
  }

  // The bridge: towers, cables, deck, and 32 lamps along the deck from left
  // to right in 192..223, each mirrored in the water below it.
  for (int x = 0; x < kWidth; ++x) {
    const int cy = static_cast<int>(std::floor(CableY(x + 0.5)));
    if (cy >= 0 && cy < kDeck) px.at(x, cy) = kDarkFirst + 5;
    if (x >= kTowerA && x <= kTowerB && (x - kTowerA) % 6 == 3)
      for (int y = cy + 1; y < kDeck; ++y) px.at(x, y) = kDarkFirst + 3;  // hangers
    for (int y = kDeck; y <= kDeck + 3; ++y)
      px.at(x, y) = static_cast<uint8_t>(y == kDeck ? kDarkFirst + 7 : kDarkFirst);
  }
  for (int tower : {kTowerA, kTowerB}) {
    for (int y = kTowerTop - 4; y <= kHorizon + 1; ++y) {
      for (int x = tower - 2; x <= tower + 2; ++x)
        px.at(x, y) = x == tower - 2 ? kDarkFirst + 4 : kDarkFirst + 1;
    }
    for (int x = tower - 3; x <= tower + 3; ++x) px.at(x, kTowerTop + 8) = kDarkFirst + 5;
    px.at(tower, kTowerTop - 5) = kWindowLast;
  }
  for (int i = 0; i < kLampCount; ++i) {
    const int x = 4 + i * 10;
    const uint8_t lamp = static_cast<uint8_t>(kLampFirst + i);
    for (int y = kDeck - 2; y < kDeck; ++y) px.at(x, y) = px.at(x + 1, y) = lamp;
    for (int y = kHorizon + 2; y < kHeight; y += 2) {
      const int drift = static_cast<int>(std::floor(1.2 * Sin(y * 1.3 + i)));
      if ((y / 2 + i) % 3 != 0 && Bayer8(x, y) < 1.0 - (y - kHorizon) / 40.0) px.at(x + drift, y) = lamp;
    }
  }

  // Picture 6: the moon rising behind a tree on a hill, over the water.
  Picture moon{"06.png", IndexImage(320, 120), pal};
  IndexImage& mp = moon.pixels;
  const double mcx = 186, mcy = 46, mr = 33;
  constexpr int kShore = 94;
  for (int y = 0; y < kShore; ++y) {
    for (int x = 0; x < 320; ++x) {
      const double d = std::sqrt((x + 0.5 - mcx) * (x + 0.5 - mcx) + (y + 0.5 - mcy) * (y + 0.5 - mcy));
      const double halo = d < mr ? 1.0 : 0.7 * Exp(-(d - mr) / 9.0) - 0.03;
      mp.at(x, y) = halo > Bayer8(x, y) ? kMoonEntry : 0;
    }
  }
  Random sky(64);
  for (int i = 0; i < 40; ++i) {
    const int x = static_cast<int>(sky.Next() * 320);
    mp.at(x, static_cast<int>(sky.Next() * 80)) = kMoonEntry;
  }
  // Moonlight on the water: a broken column of dashes that widens towards us.
  for (int y = kShore + 2; y < 120; ++y) {
    const int depth = y - kShore;
    const double half = 6 + depth * 1.2;
    for (int x = 0; x < 320; ++x) {
      const double off = std::fabs(x + 0.5 - mcx) / half;
      const double ripple = Sin(x / (2.0 + depth * 0.15) + y * 2.1) + Sin(x / 7.0 - y * 1.1);
      if (off < 1 && ripple > 0.2 + off * 1.4 && (y % 2 == 0 || off < 0.3))
        mp.at(x, y) = kMoonEntry;
      else if (off >= 1 && ripple > 1.75 && Hash(x, y, 6) % 5 == 0)
        mp.at(x, y) = kMoonEntry;
    }
  }
  // The hill and the tree, in black against the moon and its halo.
  for (int x = 0; x < 320; ++x) {
    const double h =
        17 * Exp(-((x - 222) / 38.0) * ((x - 222) / 38.0)) + 4 * Exp(-((x - 60) / 70.0) * ((x - 60) / 70.0));
    const int top = static_cast<int>(kShore - h);
    for (int y = top; y <= kShore + 1; ++y) mp.at(x, y) = 0;
    // Moonlight catches the crest of the hill, fading away from the moon.
    const double from_moon = std::fabs(x - mcx);
    if (from_moon < 140 && (from_moon < 60 || Bayer8(x, top) < (140 - from_moon) / 80))
      mp.at(x, top) = kMoonEntry;
  }
  struct Branch {
    double x, y, angle, length, width;
    int depth;
  };
  Random twigs(2024);
  std::vector<Branch> todo = {{216, 82, -1.84, 22, 4.8, 0}};
  while (!todo.empty()) {
    const Branch b = todo.back();
    todo.pop_back();
    const double ex = b.x + Cos(b.angle) * b.length, ey = b.y + Sin(b.angle) * b.length;
    const int steps = static_cast<int>(b.length * 4) + 1;
    for (int s = 0; s <= steps; ++s) {
      const double t = static_cast<double>(s) / steps;
      const double x = b.x + (ex - b.x) * t, y = b.y + (ey - b.y) * t;
      const double r = b.width * (1 - 0.3 * t) / 2;
      for (int py = static_cast<int>(y - r - 1); py <= static_cast<int>(y + r + 1); ++py)
        for (int qx = static_cast<int>(x - r - 1); qx <= static_cast<int>(x + r + 1); ++qx)
          if (mp.inside(qx, py) &&
              (qx + 0.5 - x) * (qx + 0.5 - x) + (py + 0.5 - y) * (py + 0.5 - y) <= r * r + 0.2)
            mp.at(qx, py) = 0;
    }
    if (b.depth < 8) {
      const double spread = 0.32 + twigs.Next() * 0.28;
      const double lean = (twigs.Next() - 0.55) * 0.25;
      todo.push_back({ex, ey, b.angle - spread + lean, b.length * (0.66 + twigs.Next() * 0.14), b.width * 0.7,
                      b.depth + 1});
      todo.push_back({ex, ey, b.angle + spread * 0.8 + lean, b.length * (0.6 + twigs.Next() * 0.14),
                      b.width * 0.68, b.depth + 1});
    }
  }
  return {std::move(city), std::move(moon)};
}

}  // namespace picgen
