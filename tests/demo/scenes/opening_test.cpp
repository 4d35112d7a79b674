// The opening: its pauses, the rows on which the flash changes, what it
// leaves on the screen and in the DAC, and its waits.
#include "demo/scenes/opening.h"

#include <ostream>

#include "gfx/picture.h"
#include "player/player.h"
#include "scene_fixture.h"

namespace scene_test {
namespace {

uint8_t Title(int x, int y) { return static_cast<uint8_t>(1 + (x * 7 + y * 3) % 250); }
uint8_t Second(int x, int y) { return static_cast<uint8_t>(200 + (x + y) % 50); }

class OpeningTest : public SceneTest {
 protected:
  OpeningTest() {
    LoadSong(kFullScore);
    MakePicture(1, 320, 200, Title);
    MakePicture(2, 60, 40, Second, [](int k) { return static_cast<uint8_t>(63 - k % 64); });
  }
};

TEST_F(OpeningTest, EndsWithTheTitleAtFullSizeAndPictureTwoOverIt) {
  OpeningScene();
  EXPECT_TRUE(MusicPlaying);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool second = x >= 228 && x < 288 && y >= 63 && y < 103;
      ASSERT_EQ(Window()[y * 320 + x], second ? Second(x - 228, y - 63) : Title(x, y)) << x << "," << y;
    }
  }
  // The DAC holds picture 1's colours; 20..23 one of the two flash looks.
  for (int k = 0; k < 768; ++k) {
    if (k >= 60 && k < 72) continue;
    ASSERT_EQ(Dac()[k], Pictures[1].Palette[k]) << k;
  }
  const bool uniform = Dac()[60] == Pictures[1].Palette[54] && Dac()[63] == Pictures[1].Palette[54];
  const bool graded = Dac()[60] == Pictures[1].Palette[48] && Dac()[69] == Pictures[1].Palette[57];
  EXPECT_TRUE(uniform || graded);
  EXPECT_EQ(EventsStartingWith("scene\topening\tstart").size(), 1u);
  EXPECT_EQ(EventsStartingWith("mode").size(), 1u) << "the fixture's own mode change only";
  events_.erase(events_.begin());
  EXPECT_EQ(events_,
            (std::vector<std::string>{"scene\topening\tstart", "wait\t2\t0\t2\t0", "wait\t4\t63\t4\t63",
                                      "wait\t5\t63\t5\t63", "scene\topening\tend"}));
}

TEST_F(OpeningTest, HalfSizeTitleFadesInFromBlack) {
  // Stop the scene at the first position wait: the fade and the half-size
  // picture are done by then.
  machine_->SetEventSink([](platform::Picoseconds, std::string_view fields) {
    if (fields.rfind("wait", 0) == 0) throw std::string(fields);
  });
  EXPECT_THROW(OpeningScene(), std::string);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool inside = x >= 80 && x < 240 && y >= 50 && y < 150;
      ASSERT_EQ(Window()[y * 320 + x], inside ? Title(2 * (x - 80), 2 * (y - 50)) : 0) << x << "," << y;
    }
  }
  for (int k = 0; k < 768; ++k) {
    if (k >= 60 && k < 72) continue;
    ASSERT_EQ(Dac()[k], Pictures[1].Palette[k]) << k;
  }
}
struct Position {
  int order, row;
  bool operator==(const Position&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Position& p) {
  return out << "(" << p.order << ", " << p.row << ")";
}

// Every position from `from` to `to`, both included, whose row is a multiple
// of spacing; the song plays whole 64-row patterns.
std::vector<Position> BeatRows(Position from, Position to, int spacing) {
  std::vector<Position> rows;
  for (Position p = from; p.order < to.order || (p.order == to.order && p.row <= to.row);) {
    if (p.row % spacing == 0) rows.push_back(p);
    if (++p.row == 64) p = {p.order + 1, 0};
  }
  return rows;
}

TEST_F(OpeningTest, PausesAndFlashRowsFollowTheMusic) {
  WatchPorts();
  WatchInterrupts(nullptr);
  OpeningScene();

  // The fade starts 120 ms after the timer is set for the music.
  const std::vector<platform::PortAccess>& timer = ports_->TimerWrites();
  ASSERT_EQ(timer.size(), 3u) << "the music's timer programming: command, divisor low, divisor high";
  const platform::Picoseconds settle = ports_->FirstStatusRead() - timer.back().time;
  EXPECT_GE(settle, 120 * platform::kPicosecondsPerMillisecond);
  EXPECT_LT(settle, 120 * platform::kPicosecondsPerMillisecond + 10 * platform::kPicosecondsPerMicrosecond);

  // Each change of entries 20..23 paints the uniform look (all four from
  // entry 18) and the graded look (20 + k from 16 + k) in turn, uniform first.
  const Palette& p1 = Pictures[1].Palette;
  auto colour = [&](int entry) { return Rgb{p1[entry * 3], p1[entry * 3 + 1], p1[entry * 3 + 2]}; };
  std::vector<DacLoad> flashes;
  for (const DacLoad& load : ports_->Loads()) {
    if (load.Covers(20, 23)) flashes.push_back(load);
  }
  ASSERT_GT(flashes.size(), 10u);
  for (size_t i = 0; i < flashes.size(); ++i) {
    for (int k = 0; k < 4; ++k) {
      ASSERT_EQ(flashes[i].Colour(20 + k), colour(i % 2 == 0 ? 18 : 16 + k))
          << "change " << i << " entry " << 20 + k;
    }
  }
  std::vector<Position> rows;
  for (const DacLoad& f : flashes) rows.push_back({f.order, f.row});

  // The fade's 64 steps of 256 blanking waits come before the first change,
  // which falls in order 0. Until order 2 begins the look changes on every
  // even row, on the first one at once (the latch starts clear); on row 0 of
  // order 2 too when the poll that ended the wait read that row before the
  // order (the two are read apart).
  constexpr uint64_t kFadeWaits = 64 * 256;
  EXPECT_EQ(flashes[0].blank_waits, kFadeWaits);
  ASSERT_EQ(rows[0].order, 0);
  std::vector<Position> expected = {rows[0]};
  for (const Position& p : BeatRows(rows[0], {1, 63}, 2)) expected.push_back(p);
  size_t before_zoom = 0;
  while (before_zoom < flashes.size() && flashes[before_zoom].blank_waits == kFadeWaits) ++before_zoom;
  if (before_zoom == expected.size() + 1) expected.push_back({2, 0});
  ASSERT_LT(before_zoom + 1, flashes.size());
  EXPECT_EQ(std::vector<Position>(rows.begin(), rows.begin() + before_zoom), expected);

  // The zoom: 32 steps of 100 waits, the one change between its halves,
  // 32 more steps; then, with no more pauses, every fourth row until row 63
  // of order 5.
  EXPECT_EQ(flashes[before_zoom].blank_waits, kFadeWaits + 3200);
  EXPECT_EQ(rows[before_zoom].order, 2);
  const Position after_zoom = rows[before_zoom + 1];
  EXPECT_EQ(after_zoom.order, 2);
  EXPECT_EQ(after_zoom.row % 4, 0) << after_zoom;
  EXPECT_EQ(std::vector<Position>(rows.begin() + before_zoom + 1, rows.end()),
            BeatRows(after_zoom, {5, 63}, 4));
  for (size_t i = before_zoom + 1; i < flashes.size(); ++i)
    EXPECT_EQ(flashes[i].blank_waits, kFadeWaits + 6400) << "change " << i;
}
}  // namespace
}  // namespace scene_test
