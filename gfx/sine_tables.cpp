#include "gfx/sine_tables.h"

#include <cmath>

namespace {
// Degrees to radians by dividing by these stored constants, each a little
// below 180/pi and 480/pi. They decide the entries where A * sin is an exact
// half (CircleSine[30] = 64 but [150] = 63, SineTablesTest.KnownEntries), so
// they stay as they are.
constexpr double kDegreesPerRadian = 57.29577951307874;
constexpr double kQuarterStepsPerRadian = 152.78874536813237;
constexpr int kQuarterSteps = 241;

void Fill(SineTable& table, int count, double steps_per_radian, uint16_t amplitude) {
  for (int i = 0; i < count; ++i) {
    const double value = static_cast<double>(amplitude) * std::sin(static_cast<double>(i) / steps_per_radian);
    table[i] = static_cast<int16_t>(std::round(value));
  }
}
}  // namespace

void BuildSineTable(SineTable& table, uint16_t amplitude) {
  Fill(table, static_cast<int>(table.size()), kDegreesPerRadian, amplitude);
}

void BuildQuarterSineTable(QuarterSineTable& table, uint16_t amplitude) {
  Fill(table, kQuarterSteps, kQuarterStepsPerRadian, amplitude);
}
