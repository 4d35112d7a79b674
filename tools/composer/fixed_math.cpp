#include "tools/composer/fixed_math.h"

#include <cmath>

namespace composer {
namespace {

constexpr double kLn2 = 0.69314718055994530942;

// Taylor series of sin on [-pi/4, pi/4]; the terms up to x^15 bring the error
// far below what an 8-bit sample can show.
double SinSmall(double x) {
  const double x2 = x * x;
  double term = x;
  double sum = x;
  for (int n = 1; n <= 7; ++n) {
    term = -term * x2 / ((2.0 * n) * (2.0 * n + 1.0));
    sum += term;
  }
  return sum;
}

double CosSmall(double x) {
  const double x2 = x * x;
  double term = 1.0;
  double sum = 1.0;
  for (int n = 1; n <= 8; ++n) {
    term = -term * x2 / ((2.0 * n - 1.0) * (2.0 * n));
    sum += term;
  }
  return sum;
}

}  // namespace

double SineOfTurns(double turns) {
  // Reduce to eighths of a turn; floor and subtraction are exact operations.
  double t = turns - std::floor(turns);
  const double eighths = t * 8.0;
  const int octant = static_cast<int>(std::floor(eighths));
  const double within = (eighths - octant) * (kPi / 4.0);  // 0 .. pi/4
  switch (octant & 7) {
    case 0:
      return SinSmall(within);
    case 1:
      return CosSmall(kPi / 4.0 - within);
    case 2:
      return CosSmall(within);
    case 3:
      return SinSmall(kPi / 4.0 - within);
    case 4:
      return -SinSmall(within);
    case 5:
      return -CosSmall(kPi / 4.0 - within);
    case 6:
      return -CosSmall(within);
    default:
      return -SinSmall(kPi / 4.0 - within);
  }
}

double Exp2(double x) {
  const double whole = std::floor(x);
  const double fraction = (x - whole) * kLn2;  // 0 .. ln 2
  double term = 1.0;
  double sum = 1.0;
  for (int n = 1; n <= 18; ++n) {
    term = term * fraction / n;
    sum += term;
  }
  return std::ldexp(sum, static_cast<int>(whole));
}

double Exp(double x) { return Exp2(x / kLn2); }

double Log2(double x) {
  int exponent = 0;
  const double mantissa = std::frexp(x, &exponent);  // 0.5 .. 1, exact
  // ln(m) = 2 atanh(z), z = (m - 1) / (m + 1), |z| <= 1/3.
  const double z = (mantissa - 1.0) / (mantissa + 1.0);
  const double z2 = z * z;
  double power = z;
  double sum = 0;
  for (int n = 0; n < 24; ++n) {
    sum += power / (2 * n + 1);
    power *= z2;
  }
  return exponent + 2.0 * sum / kLn2;
}

double TanOfHalfTurns(double x) {
  // tan(pi x) = sin(pi x) / cos(pi x) = sin(2 pi (x/2)) / sin(2 pi (x/2 + 1/4)).
  return SineOfTurns(x / 2.0) / SineOfTurns(x / 2.0 + 0.25);
}

long RoundToLong(double x) { return x < 0 ? -static_cast<long>(0.5 - x) : static_cast<long>(x + 0.5); }

}  // namespace composer
