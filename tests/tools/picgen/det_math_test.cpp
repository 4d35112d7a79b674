// The generator's own elementary functions, which draw the same bytes on
// every build: each agrees with the C library's to within a few units in the
// last place, over the arguments the pictures use and past them.
#include "tools/picgen/det_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace picgen {
namespace {

TEST(DetMath, EachFunctionAgreesWithTheCLibrarysOverItsRange) {
  struct Case {
    std::string name;
    std::function<double(double)> ours;
    std::function<double(double)> library;
    double from, to;
  };
  const Case cases[] = {
      {"Sin", Sin, [](double x) { return std::sin(x); }, -100.0, 100.0},
      {"Cos", Cos, [](double x) { return std::cos(x); }, -100.0, 100.0},
      {"Exp", Exp, [](double x) { return std::exp(x); }, -30.0, 30.0},
      {"Log", Log, [](double x) { return std::log(x); }, 1e-6, 1e6},
      {"Pow(x, 2.2)", [](double x) { return Pow(x, 2.2); }, [](double x) { return std::pow(x, 2.2); }, 1e-3,
       10.0},
      {"Atan2(x, 1)", [](double x) { return Atan2(x, 1.0); }, [](double x) { return std::atan2(x, 1.0); },
       -50, 50},
      {"Atan2(1, x)", [](double x) { return Atan2(1.0, x); }, [](double x) { return std::atan2(1.0, x); },
       -50, 50},
      {"Atan2(-1, x)", [](double x) { return Atan2(-1.0, x); }, [](double x) { return std::atan2(-1.0, x); },
       -50, 50},
  };
  constexpr int kSteps = 20000;
  for (const Case& c : cases) {
    double worst = 0, worst_at = 0;
    for (int i = 0; i <= kSteps; ++i) {
      const double x = c.from + (c.to - c.from) * i / kSteps;
      const double expected = c.library(x);
      const double error = std::fabs(c.ours(x) - expected) / std::max(1.0, std::fabs(expected));
      if (error > worst) worst = error, worst_at = x;
    }
    EXPECT_LT(worst, 1e-12) << c.name << " is off by " << worst << " at " << worst_at;
  }
}

TEST(DetMath, FractIsInZeroToOneForNegativeValuesToo) {
  const std::vector<std::pair<double, double>> cases = {{2.25, 0.25}, {-0.25, 0.75}, {-3.0, 0.0}, {0.0, 0.0}};
  for (const auto& [value, fract] : cases) EXPECT_DOUBLE_EQ(Fract(value), fract) << value;
}

}  // namespace
}  // namespace picgen
