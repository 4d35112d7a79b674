// The song's clock follows the song's path to the same interrupt on which the
// engine, playing, takes each row step, and the path records what each row
// sets of speed and tempo.
#include "player/song_clock.h"

#include <gtest/gtest.h>

#include <vector>

#include "player/player.h"
#include "player/seek.h"
#include "player/song_path.h"
#include "tests/player/engine/engine_fixture.h"

namespace engine_test {
namespace {

// Speeds from 1 to 31 and tempos from the slowest to the fastest, some on one
// row in several channels (the highest channel's wins), with breaks and a jump.
constexpr char kTempoScore[] = R"(
order 0 1 2 0
instrument 1 "sq" wave=square length=64 loop=0,64
pattern 0
00 C-2 01 F03 | --- .. F7D
04 --- .. F20 | --- .. F1F
05 --- .. F01 | --- .. FFF
09 --- .. F00 | --- .. F02 | --- .. F80 | --- .. F05
12 --- .. D10
pattern 1
10 --- .. F21
16 --- .. F06 | --- .. FA0 | --- .. D02
pattern 2
02 --- .. F31 | --- .. F1E
08 --- .. F04 | --- .. B00
)";

class SongClockTest : public EngineFixture {
 protected:
  // The interrupt (counted from StartMusic, from 1) of each of the engine's
  // next `steps` row steps: a tick on which the countdown ran out.
  std::vector<uint64_t> EngineRowSteps(size_t steps) {
    std::vector<uint64_t> found;
    for (uint64_t interrupt = 1; found.size() < steps; ++interrupt) {
      const uint16_t countdown = SongPosition.TickCountdown;
      RunInterrupt();
      if (SubTickPhase == 0 && countdown == 1) found.push_back(interrupt);
    }
    return found;
  }

  // The same from the song's path and clock.
  static std::vector<uint64_t> ClockRowSteps(const SongPath& path, SongClock clock, size_t steps) {
    std::vector<uint64_t> found;
    uint64_t interrupt = 0;
    const size_t cycle = path.positions.size() - path.loop_start;
    for (size_t k = 1; found.size() < steps; ++k) {
      const size_t at = k < path.positions.size() ? k : path.loop_start + (k - path.loop_start) % cycle;
      interrupt += AdvanceToRowStep(clock, path.tempo[at]);
      found.push_back(interrupt);
    }
    return found;
  }
};

TEST_F(SongClockTest, RowStepsComeOnTheEnginesInterrupts) {
  Load(kTempoScore);
  const SongPath path = TraceSongPath();
  const std::vector<uint64_t> planned = ClockRowSteps(path, StartingSongClock(), 300);
  StartMusic();
  EXPECT_EQ(EngineRowSteps(300), planned);
  EXPECT_EQ(planned.front(), 21u);  // twenty additions of 0x0CCCCCCC stay short of a carry
}

TEST_F(SongClockTest, FromAJumpTheClockGoesOnFromTheEnginesState) {
  Load(kTempoScore);
  StartMusic();
  EngineRowSteps(7);  // into order 0 at speed 1 and 102 ticks a second
  JumpToOrder(2);
  const SongClock clock{TempoIncrement, TempoAccumulator, SongPosition.TickCountdown, SongPosition.Speed};
  // Both count the interrupts from the jump.
  EXPECT_EQ(EngineRowSteps(120), ClockRowSteps(TraceSongPath(2), clock, 120));
}

TEST_F(SongClockTest, ThePathRecordsWhatEachRowSetsTheHighestChannelWinning) {
  Load(kTempoScore);
  const SongPath path = TraceSongPath();
  ASSERT_GT(path.tempo.size(), 14u);
  EXPECT_EQ(path.tempo[0], SongPathTempo{});
  EXPECT_EQ(path.tempo[1], (SongPathTempo{3, 50}));          // F03 and F7D: speed 3, 125 / 2.5 ticks a second
  EXPECT_EQ(path.tempo[2], SongPathTempo{});                 // row 1 sets nothing
  EXPECT_EQ(path.tempo[5], (SongPathTempo{31, 12}));         // F20 and F1F
  EXPECT_EQ(path.tempo[6], (SongPathTempo{1, 102}));         // F01 and FFF
  EXPECT_EQ(path.tempo[10], (SongPathTempo{5, 51}));         // F00 sets nothing, F02 then F05, F80
  EXPECT_EQ(path.positions[14], (SongPathPosition{1, 10}));  // D10 broke to order 1 row 10
  // From order 2, as a jump leaves the song.
  const SongPath from_two = TraceSongPath(2);
  EXPECT_EQ(from_two.positions[0], (SongPathPosition{1, 63}));
  EXPECT_EQ(from_two.positions[1], (SongPathPosition{2, 0}));
  EXPECT_EQ(from_two.tempo[3], (SongPathTempo{30, 19}));  // F31 then F1E
}

}  // namespace
}  // namespace engine_test
