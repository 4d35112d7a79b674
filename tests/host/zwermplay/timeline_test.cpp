// zwermplay --timeline against times worked out from the module's own speed,
// tempo, break and jump commands with a model of the 1000 Hz tempo clock.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/zwermplay/run_zwermplay.h"

namespace zwermplay_test {
namespace {

constexpr char kScore[] = R"(
order 0 1 2 3
instrument 1 "square" wave=square length=64 loop=0,64
pattern 0
00 C-2 01 F03
02 --- .. FA0
05 E-2 01 D10
pattern 1
10 --- .. F05
12 --- .. F20
14 --- .. B03 | --- .. D05
pattern 2
00 --- .. F02
03 --- .. B01
pattern 3
05 --- .. F7D
08 --- .. F01
20 --- .. B02
)";

struct Line {
  double ms;
  int order;
  int row;
};

// Walks a 4-channel module by its F, B and D commands alone and times each
// row by the tempo clock: interrupt n falls n x 1193 / 1193182 s after the
// timer starts; each adds the tick rate's floor(q x 2^32 / 1000) to a 32-bit
// sum, and a carry out of it is a tick.
std::vector<Line> PredictTimeline(const std::vector<uint8_t>& module, int loops) {
  const int song_length = module[950];
  const uint8_t* orders = module.data() + 952;
  const uint8_t* patterns = module.data() + 1084;
  uint32_t increment = static_cast<uint32_t>((50ull << 32) / 1000);
  uint32_t sum = 0;
  uint64_t interrupt = 0;
  auto next_tick = [&] {
    for (;;) {
      ++interrupt;
      const uint32_t before = sum;
      sum += increment;
      if (sum < before) return interrupt;
    }
  };
  std::vector<Line> lines;
  std::array<bool, 128> played{};
  int speed = 6;
  int order = 0;
  int row = 0;
  bool pattern_start = true;
  for (;;) {
    if (pattern_start) {
      if (played[order]) {
        if (--loops == 0) return lines;
        played.fill(false);
      }
      played[order] = true;
    }
    const uint64_t tick = next_tick();
    int jump = -1;
    int break_row = -1;
    for (int channel = 0; channel < 4; ++channel) {
      const uint8_t* cell = patterns + (orders[order] * 64 + row) * 16 + channel * 4;
      const int effect = cell[2] & 0x0F;
      const int param = cell[3];
      if (effect == 0xF && param >= 1 && param <= 31) speed = param;
      if (effect == 0xF && param >= 32)
        increment = static_cast<uint32_t>((static_cast<uint64_t>(2 * param / 5) << 32) / 1000);
      if (effect == 0xB) jump = param;
      if (effect == 0xD) break_row = (param >> 4) * 10 + (param & 0x0F);
    }
    // What CurrentOrder and CurrentRow give after the row: a jump or break leaves row 63 and the jump's
    // order.
    const bool leaves = jump >= 0 || break_row >= 0;
    const int shown_order = jump >= 0 ? (jump == 0 ? 0 : jump - 1) : order;
    lines.push_back(
        {static_cast<double>(tick) * 1193.0 * 1000.0 / 1193182.0, shown_order, leaves ? 63 : row});
    for (int t = 1; t < speed; ++t) next_tick();

    pattern_start = leaves || row == 63;
    if (jump >= 0) {
      order = jump;
    } else if (pattern_start) {
      ++order;
    }
    if (order >= song_length) order = 0;
    row = pattern_start ? (break_row >= 0 ? break_row : 0) : row + 1;
  }
}

std::vector<Line> ParseTimeline(const std::string& text) {
  std::vector<Line> lines;
  std::istringstream in(text);
  Line line{};
  while (in >> line.ms >> line.order >> line.row) lines.push_back(line);
  return lines;
}

void ExpectSameTimeline(const std::vector<Line>& printed, const std::vector<Line>& predicted) {
  ASSERT_EQ(printed.size(), predicted.size());
  for (size_t i = 0; i < printed.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1));
    // The timer starts a few microseconds into StartMusic; the print has one decimal.
    EXPECT_NEAR(printed[i].ms, predicted[i].ms, 0.06);
    EXPECT_EQ(printed[i].order, predicted[i].order);
    EXPECT_EQ(printed[i].row, predicted[i].row);
  }
}

TEST(Timeline, RowTimesFollowSpeedTempoBreaksAndJumps) {
  const std::string path = WriteModule(TestDirectory(), "timeline.mod", kScore);
  const RunOutput run = RunWith({"--timeline", path});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::vector<Line> predicted = PredictTimeline(Compile(kScore), 1);
  // Order 0 rows 0-5, order 1 rows 10-14, order 3 rows 5-20, order 2 rows 0-3.
  ASSERT_EQ(predicted.size(), 31u);
  ExpectSameTimeline(ParseTimeline(run.out), predicted);
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "21.0\t0\t0");
}

TEST(Timeline, TwoLoopsGoOnFromWhereTheSongCameBack) {
  const std::string path = WriteModule(TestDirectory(), "timeline.mod", kScore);
  const RunOutput run = RunWith({"--timeline", "--loops", "2", path});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::vector<Line> predicted = PredictTimeline(Compile(kScore), 2);
  ASSERT_GT(predicted.size(), 31u + 15u);
  ExpectSameTimeline(ParseTimeline(run.out), predicted);
}

TEST(Timeline, SecondsCutTheTimelineAtThatTime) {
  const std::string path = WriteModule(TestDirectory(), "timeline.mod", kScore);
  const RunOutput run = RunWith({"--timeline", "--seconds", "2", path});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::vector<Line> printed = ParseTimeline(run.out);
  ASSERT_FALSE(printed.empty());
  EXPECT_LE(printed.back().ms, 2000.0);
  std::vector<Line> predicted = PredictTimeline(Compile(kScore), 100);
  while (!predicted.empty() && predicted.back().ms > 2000.0) predicted.pop_back();
  ExpectSameTimeline(printed, predicted);
}

}  // namespace
}  // namespace zwermplay_test
