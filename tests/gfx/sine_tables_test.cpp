// The sine tables: every entry, and the exact halves that the stored divisors decide.
#include "gfx/sine_tables.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gfx/graphics_state.h"

namespace {

// round(A sin(angle)) with the sine in long double, halves away from zero.
int Reference(long double amplitude, long double radians) {
  return static_cast<int>(std::lround(amplitude * std::sin(radians)));
}

TEST(SineTablesTest, FullTablesMatchTheSineExceptAtExactHalves) {
  const long double pi = 3.141592653589793238462643383279502884L;
  for (uint16_t amplitude : {127, 128}) {
    SineTable table{};
    BuildSineTable(table, amplitude);
    for (int d = 0; d < 360; ++d) {
      const long double exact = amplitude * std::sin(d * pi / 180);
      // 127 sin 30 and its mirrors are exact halves: left to the divisor (below).
      if (std::fabs(std::fabs(exact - std::trunc(exact)) - 0.5L) < 1e-9L) continue;
      ASSERT_EQ(table[d], Reference(amplitude, d * pi / 180)) << "A " << amplitude << " d " << d;
    }
  }
  QuarterSineTable quarter{};
  quarter.fill(-1);
  BuildQuarterSineTable(quarter, 240);
  for (int i = 0; i <= 240; ++i) ASSERT_EQ(quarter[i], Reference(240, i * 0.375L * pi / 180)) << i;
  EXPECT_EQ(quarter[241], -1) << "a quarter table writes entries 0..240 only";
}

TEST(SineTablesTest, KnownEntries) {
  SineTable circle{}, zoom{};
  QuarterSineTable radius{};
  BuildSineTable(circle, 127);
  BuildSineTable(zoom, 128);
  BuildQuarterSineTable(radius, 240);
  struct Case {
    const SineTable& table;
    int index;
    int value;
  };
  const Case cases[] = {
      {circle, 0, 0},
      {circle, 90, 127},
      {circle, 270, -127},
      {circle, 45, 90},
      // Exact halves: the divisor sits a little below 180/pi, which decides them.
      {circle, 30, 64},
      {circle, 150, 63},
      {circle, 210, -64},
      {circle, 330, -63},
      {zoom, 90, 128},
      {zoom, 180, 0},
      {zoom, 270, -128},
      {zoom, 1, 2},
      {radius, 0, 0},
      {radius, 120, 170},
      {radius, 240, 240},
      {radius, 239, 240},
  };
  for (const Case& c : cases) EXPECT_EQ(c.table[c.index], c.value) << "index " << c.index;
}

TEST(SineTablesTest, GlobalTablesAreBuiltInPlace) {
  ResetGraphics();
  BuildSineTable(CircleSine, 127);
  BuildSineTable(ZoomSine, 128);
  EXPECT_EQ(CircleSine[90], 127);
  EXPECT_EQ(ZoomSine[90], 128);
}
}  // namespace
