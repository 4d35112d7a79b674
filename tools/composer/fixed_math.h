#pragma once
// Sine, exponential and friends built only from +, -, *, / and exact scaling,
// so every build on every IEEE-754 machine computes the same samples. The
// library's own sin and exp may differ in the last bit between C libraries,
// and a last-bit difference can flip a rounded sample byte.

namespace composer {

inline constexpr double kPi = 3.14159265358979323846;

// sin(2 * pi * turns), any turns.
double SineOfTurns(double turns);
// e^x for x within about -700..700.
double Exp(double x);
// 2^x.
double Exp2(double x);
// log2(x) for x > 0.
double Log2(double x);
// tan(pi * x) for 0 <= x < 0.5.
double TanOfHalfTurns(double x);
// Rounds half away from zero.
long RoundToLong(double x);

}  // namespace composer
