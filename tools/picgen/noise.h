#pragma once
// Integer-seeded randomness for the pictures: a small generator, a lattice
// hash and value noise, all exact on every build.

#include <cmath>
#include <cstdint>

#include "tools/picgen/det_math.h"

namespace picgen {

inline uint32_t Hash(uint32_t a, uint32_t b = 0, uint32_t c = 0) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

// Sequence of uniform numbers in [0, 1). Call Next() at most once per
// expression, since C++ leaves the order of calls within one unspecified.
class Random {
 public:
  explicit Random(uint32_t seed) : state_(seed) {}
  double Next() {
    state_ = Hash(state_, 0x5EED);
    return (state_ >> 8) / 16777216.0;
  }
  // Roughly normal, mean 0 and deviation 1 (sum of four uniforms).
  // The draws are sequenced one by one: the order of calls inside one
  // expression is up to the compiler.
  double Normal() {
    double sum = Next();
    sum += Next();
    sum += Next();
    sum += Next();
    return (sum - 2.0) * 1.7320508;
  }

 private:
  uint32_t state_;
};

// Smooth value noise in [0, 1) on a unit lattice.
inline double ValueNoise(double x, double y, uint32_t seed) {
  const double fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  double tx = x - fx, ty = y - fy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  auto v = [&](int dx, int dy) {
    return (Hash(static_cast<uint32_t>(ix + dx), static_cast<uint32_t>(iy + dy), seed) >> 8) / 16777216.0;
  };
  return Mix(Mix(v(0, 0), v(1, 0), tx), Mix(v(0, 1), v(1, 1), tx), ty);
}

// Fractal sum of `octaves` noise layers, in [0, 1).
inline double Fbm(double x, double y, uint32_t seed, int octaves) {
  double sum = 0, amplitude = 0.5, total = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += ValueNoise(x, y, seed + i * 131) * amplitude;
    total += amplitude;
    x = x * 2.03 + 17.1;
    y = y * 2.03 + 5.3;
    amplitude *= 0.5;
  }
  return sum / total;
}

}  // namespace picgen
