#pragma once
// Elementary functions built from +, -, *, / and sqrt only, which IEEE double
// rounds the same way everywhere; the C library's sin, exp and log may differ
// in the last bit between builds, and the pictures must come out byte for byte.

namespace picgen {

inline constexpr double kPi = 3.14159265358979323846;

double Sin(double x);
double Cos(double x);
double Atan2(double y, double x);
double Exp(double x);
double Log(double x);                      // natural logarithm, x > 0
double Pow(double base, double exponent);  // base > 0

inline double Clamp01(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }
inline double Mix(double a, double b, double t) { return a + (b - a) * t; }
inline double SmoothStep(double edge0, double edge1, double v) {
  const double t = Clamp01((v - edge0) / (edge1 - edge0));
  return t * t * (3.0 - 2.0 * t);
}
// Fractional part in [0, 1).
double Fract(double v);

}  // namespace picgen
