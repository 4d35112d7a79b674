// The song's path against the engine's own row step: every position the
// path names must be what CurrentOrder and CurrentRow report after that many
// row steps, through the loop and round it again.
#include "player/song_path.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "player/engine/row.h"
#include "player/entry_points.h"
#include "player/player.h"
#include "player/song/song.h"
#include "tests/player/machine_fixture.h"
#include "tools/composer/composer.h"

namespace player_test {
namespace {

// The path's position after step rows, unrolling its loop.
SongPathPosition PathAt(const SongPath& path, size_t step) {
  const size_t size = path.positions.size();
  if (step < size) return path.positions[step];
  const size_t loop = size - path.loop_start;
  return path.positions[path.loop_start + (step - path.loop_start) % loop];
}

std::string Describe(SongPathPosition p) {
  return "(" + std::to_string(p.order) + ", " + std::to_string(p.row) + ")";
}

class SongPathTest : public MachineFixture {
 protected:
  void LoadScore(const std::string& score) {
    const composer::CompileResult compiled = composer::CompileScore(score, "test.score");
    ASSERT_TRUE(compiled.ok()) << compiled.error;
    LoadBytes(compiled.module);
  }
  // Each load starts the song afresh, as the program's one load does.
  void LoadBytes(const std::vector<uint8_t>& bytes) {
    FreePatterns();
    ResetPlayer();
    module_ = bytes;
    ASSERT_EQ(LoadModuleMemory(module_.data(), static_cast<uint32_t>(module_.size())), LoadResult::kLoaded);
  }

  // Plays the engine's row step for the path's length and twice round its
  // loop, comparing each position; returns the first difference, or "".
  static std::string CompareWithEngine(const SongPath& path) {
    const size_t loop = path.positions.size() - path.loop_start;
    const size_t steps = path.positions.size() + 2 * loop;
    for (size_t step = 0; step < steps; ++step) {
      if (step > 0) ProcessRow();
      const SongPathPosition engine{CurrentOrder(), CurrentRow()};
      if (!(engine == PathAt(path, step))) {
        return "step " + std::to_string(step) + ": engine " + Describe(engine) + ", path " +
               Describe(PathAt(path, step));
      }
    }
    return "";
  }

 private:
  std::vector<uint8_t> module_;
};

struct PathCase {
  const char* name;
  std::string score;
  size_t positions;   // the path's length up to where it closes
  size_t loop_start;  // where it goes on from then
};

TEST_F(SongPathTest, FollowsTheEngineThroughJumpsBreaksAndRestarts) {
  const PathCase cases[] = {
      {"one plain pattern", "order 0\npattern 0\n", 1 + 64, 1},
      {"restart at 1", "order 0 1 2\nrestart 1\npattern 0\npattern 1\npattern 2\n", 1 + 3 * 64, 65},
      // 0x78 and above restart at order 0.
      {"restart 0x7F", "order 0 1\nrestart 127\npattern 0\npattern 1\n", 1 + 2 * 64, 1},
      // Entry 119 beyond the song's end plays (pattern 0), then each change wraps back to it.
      {"restart beyond the song", "order 0 1\nrestart 119\npattern 0\npattern 1\n", 1 + 3 * 64, 129},
      // Row 0 jumps back to order 0: (0, 63) at once, for ever.
      {"jump back on row 0", "order 0 1\npattern 0\n00 --- .. B00\npattern 1\n", 2, 1},
      // A break and a jump on one row: order 2 from row 10, which then breaks to row 63 of order 0.
      {"jump and break on one row",
       "order 0 1 2\npattern 0\n05 --- .. B02 | --- .. D10\npattern 1\npattern 2\n20 --- .. D63\n",
       // order 0 rows 0-5, order 2 rows 10-20, order 0 row 63, order 1, order 2 rows 0-10: from there
       // on the song goes as it did after order 2 row 10 the first time
       1 + 6 + 11 + 1 + 64 + 11, 8},
      // The highest channel's jump and break win.
      {"two channels jump",
       "order 0 1 2 3\npattern 0\n00 --- .. B03 | --- .. D05 | --- .. B01 | --- .. D12\npattern 1\n"
       "pattern 2\npattern 3\n",
       1 + 1 + 52 + 64 + 64, 1},
      // D5F is row 65: the pattern starts at row 0. D1F reads as 25.
      {"break rows past the pattern",
       "order 0 1 2\npattern 0\n00 --- .. D5F\npattern 1\n00 --- .. D1F\npattern 2\n", 1 + 1 + 1 + 39, 1},
      // A jump past the song's end restarts like the end itself.
      {"jump past the end", "order 0 1\nrestart 1\npattern 0\n03 --- .. BFF\npattern 1\n", 1 + 4 + 64, 5},
      {"song length 0", "order 0\nsonglength 0\npattern 0\n", 1 + 64, 1},
      // Speed, tempo, F00, the pattern loop and the pattern delay move nothing.
      {"effects that do not move the song",
       "order 0\npattern 0\n00 --- .. F00\n01 --- .. E62\n02 --- .. EE5\n03 --- .. E60\n04 --- .. F01\n"
       "05 --- .. FFF\n",
       1 + 64, 1},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    LoadScore(c.score);
    const SongPath path = TraceSongPath();
    EXPECT_EQ(path.positions.size(), c.positions);
    EXPECT_EQ(path.loop_start, c.loop_start);
    EXPECT_EQ(CompareWithEngine(path), "");
  }
}

TEST_F(SongPathTest, StartsWhereTheLoadLeavesTheSong) {
  LoadScore("order 3 0\npattern 0\npattern 1\npattern 2\npattern 3\n10 --- .. B00\n");
  const SongPath path = TraceSongPath();
  // Rows 0 to 10 of order 0, then the same again: the jump leaves the
  // counters as they were before the first row.
  ASSERT_EQ(path.positions.size(), 12u);
  EXPECT_EQ(path.loop_start, 1u);
  EXPECT_EQ(path.positions[0], (SongPathPosition{0, 63}));  // before the first row
  EXPECT_EQ(path.positions[1], (SongPathPosition{0, 0}));
  // Row 10 jumps to order 0, which is counter 0: reported as order 0.
  EXPECT_EQ(path.positions[11], (SongPathPosition{0, 63}));
  EXPECT_EQ(PathAt(path, 12), (SongPathPosition{0, 0}));
}

// Songs of random jumps and breaks, cells the composer could not write
// included: eight channels and a short order list keep jumps landing in it.
TEST_F(SongPathTest, RandomJumpsAndBreaksFollowTheEngine) {
  std::mt19937 random(14);
  for (int song = 0; song < 200; ++song) {
    SCOPED_TRACE("song " + std::to_string(song));
    const int channels = song % 3 == 0 ? 8 : 4;
    const int patterns = 1 + static_cast<int>(random() % 4);
    std::vector<uint8_t> bytes(1084, 0);
    bytes[950] = static_cast<uint8_t>(random() % 6);  // song length, 0 included
    bytes[951] = static_cast<uint8_t>(random() % 3 == 0 ? random() % 256 : random() % 6);
    for (int i = 0; i < 128; ++i) bytes[952 + i] = static_cast<uint8_t>(random() % patterns);
    bytes[952] = static_cast<uint8_t>(patterns - 1);  // the highest entry sets the pattern count
    std::copy_n(channels == 8 ? "8CHN" : "M.K.", 4, bytes.begin() + 1080);
    const int highest = *std::max_element(bytes.begin() + 952, bytes.begin() + 1080);
    std::vector<uint8_t> cells(static_cast<size_t>(highest + 1) * 64 * channels * 4, 0);
    for (size_t cell = 0; cell < cells.size(); cell += 4) {
      const uint32_t r = random();
      if (r % 40 == 0) {
        cells[cell + 2] = 0x0B;
        cells[cell + 3] = static_cast<uint8_t>(r % 3 == 0 ? (r >> 8) : (r >> 8) % 8);
      } else if (r % 40 == 1) {
        cells[cell + 2] = 0x0D;
        cells[cell + 3] = static_cast<uint8_t>(r >> 8);
      }
    }
    bytes.insert(bytes.end(), cells.begin(), cells.end());
    LoadBytes(bytes);
    const SongPath path = TraceSongPath();
    EXPECT_EQ(CompareWithEngine(path), "");
  }
}

}  // namespace
}  // namespace player_test
