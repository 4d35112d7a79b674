// zwermplay --timeline against times worked out from the module's own speed,
// tempo, break and jump commands with a model of the 1000 Hz tempo clock.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "host/zwermplay/render.h"
#include "tests/host/zwermplay/run_zwermplay.h"
#include "tests/support/test_folder.h"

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
std::vector<Line> PredictTimeline(const std::vector<uint8_t>& module, int loops, int start_order = 0) {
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
  int order = start_order;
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
  const test_support::TestFolder dir;
  const std::string path = WriteModule(dir, "timeline.mod", kScore);
  const RunOutput run = RunWith({"--timeline", path});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::vector<Line> predicted = PredictTimeline(Compile(kScore), 1);
  // Order 0 rows 0-5, order 1 rows 10-14, order 3 rows 5-20, order 2 rows 0-3.
  ASSERT_EQ(predicted.size(), 31u);
  ExpectSameTimeline(ParseTimeline(run.out), predicted);
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "21.0\t0\t0");
}

TEST(Timeline, TwoLoopsGoOnFromWhereTheSongCameBack) {
  const test_support::TestFolder dir;
  const std::string path = WriteModule(dir, "timeline.mod", kScore);
  const RunOutput run = RunWith({"--timeline", "--loops", "2", path});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::vector<Line> predicted = PredictTimeline(Compile(kScore), 2);
  ASSERT_GT(predicted.size(), 31u + 15u);
  ExpectSameTimeline(ParseTimeline(run.out), predicted);
}

TEST(Timeline, StartBeginsAtTheOrderAndATimeThroughEndsWhereItComesBack) {
  const test_support::TestFolder dir;
  const std::string path = WriteModule(dir, "timeline.mod", kScore);
  const RunOutput run = RunWith({"--timeline", "--start", "2", path});
  ASSERT_EQ(run.code, 0) << run.err;
  // Order 2 rows 0-3 jump to order 1, its rows 0-14 jump and break to order 3 row 5, and its rows
  // 5-20 jump back to order 2.
  const std::vector<Line> predicted = PredictTimeline(Compile(kScore), 1, 2);
  ASSERT_EQ(predicted.size(), 4u + 15u + 16u);
  ExpectSameTimeline(ParseTimeline(run.out), predicted);
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "21.0\t2\t0");

  const RunOutput past_the_end = RunWith({"--timeline", "--start", "4", path});
  EXPECT_EQ(past_the_end.code, 2);
  EXPECT_EQ(past_the_end.err, "zwermplay: --start 4: the song has 4 orders, 0 to 3\n");
  EXPECT_EQ(past_the_end.out, "");
}

// The "duration" line of --info, in seconds.
double InfoSeconds(const std::string& info) {
  const size_t at = info.find("duration   ");
  if (at == std::string::npos) return -1;
  const std::string text = info.substr(at + 11, info.find(' ', at + 11) - at - 11);
  const size_t colon = text.find(':');
  return std::stoi(text.substr(0, colon)) * 60 + std::stod(text.substr(colon + 1));
}

TEST(Timeline, InfoGivesTheLengthWhereTheTimelineEnds) {
  const test_support::TestFolder dir;
  const std::string path = WriteModule(dir, "timeline.mod", kScore);
  const std::string song = std::string(ZV_BIN_DIR) + "/kobaltje.mod";
  struct Case {
    std::string module;
    std::vector<std::string> options;
    std::string suffix;  // after the time on the duration line
  };
  const Case cases[] = {
      {path, {}, " (once through)"},
      {path, {"--loops", "2"}, " (2 times through)"},
      {path, {"--start", "2"}, " (once through) from order 2"},
      {path, {"--loops", "3", "--start", "1"}, " (3 times through) from order 1"},
      {song, {}, " (once through)"},
      {song, {"--loops", "2"}, " (2 times through)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module + " " + testing::PrintToString(c.options));
    std::vector<std::string> args = c.options;
    args.push_back("--info");
    args.push_back(c.module);
    const RunOutput info = RunWith(args);
    ASSERT_EQ(info.code, 0) << info.err;
    const double seconds = InfoSeconds(info.out);
    EXPECT_NE(info.out.find(c.suffix + "\n"), std::string::npos) << info.out;

    // The engine, playing, ends the run there: the row step that comes back
    // for the last time, one row after the timeline's last line.
    args = c.options;
    args.push_back("--timeline");
    args.push_back(c.module);
    const std::vector<Line> timeline = ParseTimeline(RunWith(args).out);
    ASSERT_FALSE(timeline.empty());
    EXPECT_LT(timeline.back().ms, seconds * 1000);
    zwermplay::RenderRequest request;
    request.module_path = c.module;
    for (size_t i = 0; i + 1 < c.options.size(); i += 2) {
      if (c.options[i] == "--loops") request.loops = std::stoi(c.options[i + 1]);
      if (c.options[i] == "--start") request.start_order = std::stoi(c.options[i + 1]);
    }
    const zwermplay::RenderResult played = zwermplay::RenderSong(request);
    ASSERT_EQ(played.error, "");
    // --info gives milliseconds, cut; the timer starts a few microseconds into the music.
    EXPECT_NEAR(played.music_seconds, seconds + 0.0005, 0.0006);
    EXPECT_GT(played.music_seconds * 1000 - timeline.back().ms, 10.0);
  }
}

TEST(Timeline, SecondsCutTheTimelineAtThatTime) {
  const test_support::TestFolder dir;
  const std::string path = WriteModule(dir, "timeline.mod", kScore);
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
