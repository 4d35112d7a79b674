/*
 * Computes each function by folding its argument into a small interval, summing a series of fixed
 * length there, and undoing the fold. Cos goes through Sin, and Pow through Log and Exp, so a
 * change to one of these also changes its callers.
 */
#include "tools/picgen/det_math.h"

#include <cmath>

namespace picgen {
namespace {

constexpr double kLn2 = 0.69314718055994530942;

// sin on [-pi/2, pi/2] by its Taylor series, Horner form.
double SinReduced(double x) {
  const double x2 = x * x;
  double term = 1.0;
  for (int n = 21; n >= 3; n -= 2) term = 1.0 - term * x2 / (n * (n - 1));
  return x * term;
}

// atan on [0, 1] after two argument halvings, by its series.
double AtanReduced(double x) {
  // Each pass halves the angle, which the factor 4 below restores: 1 becomes 0.414, then 0.199,
  // where the series converges quickly.
  for (int i = 0; i < 2; ++i) x = x / (1.0 + std::sqrt(1.0 + x * x));
  const double x2 = x * x;
  double sum = 0.0;
  for (int n = 23; n >= 1; n -= 2) sum = 1.0 / n - x2 * sum;
  return 4.0 * x * sum;
}

}  // namespace

double Fract(double v) { return v - std::floor(v); }

double Sin(double x) {
  const double two_pi = 2.0 * kPi;
  x -= two_pi * std::floor(x / two_pi + 0.5);  // now within [-pi, pi]
  if (x > kPi / 2) x = kPi - x;
  if (x < -kPi / 2) x = -kPi - x;
  return SinReduced(x);
}

double Cos(double x) { return Sin(x + kPi / 2); }

double Atan2(double y, double x) {
  if (x == 0.0 && y == 0.0) return 0.0;
  const double ax = std::fabs(x);
  const double ay = std::fabs(y);
  double angle = ay <= ax ? AtanReduced(ay / ax) : kPi / 2 - AtanReduced(ax / ay);
  if (x < 0.0) angle = kPi - angle;
  return y < 0.0 ? -angle : angle;
}

double Exp(double x) {
  if (x < -700.0) return 0.0;
  // Taking the nearest whole k keeps r within half of ln 2: x = 1 gives k = 1 and r = 0.307.
  const double k = std::floor(x / kLn2 + 0.5);
  const double r = x - k * kLn2;
  double sum = 1.0;
  for (int n = 16; n >= 1; --n) sum = 1.0 + sum * r / n;
  return std::ldexp(sum, static_cast<int>(k));
}

double Log(double x) {
  int exponent = 0;
  double m = std::frexp(x, &exponent);  // x = m * 2^exponent, m in [0.5, 1)
  // Centres m on 1, so s stays within about 0.172 of zero. For x = 1, frexp gives 0.5 and exponent
  // 1, which become 1 and 0, and the result is exactly 0.
  if (m < 0.70710678118654752440) {
    m *= 2.0;
    --exponent;
  }
  const double s = (m - 1.0) / (m + 1.0);
  const double s2 = s * s;
  double sum = 0.0;
  for (int n = 25; n >= 1; n -= 2) sum = 1.0 / n + s2 * sum;
  return 2.0 * s * sum + exponent * kLn2;
}

double Pow(double base, double exponent) { return Exp(exponent * Log(base)); }

}  // namespace picgen
