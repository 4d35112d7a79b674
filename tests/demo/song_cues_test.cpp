// Whether a song can meet the scenes' cues: songs too short, songs that jump
// back or break past a cue, and the demo's own song, each loaded by the
// player and traced without playing.
#include "demo/song_cues.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "player/entry_points.h"
#include "player/player.h"
#include "player/song/song.h"
#include "player/song_path.h"
#include "system/system_scope.h"
#include "tools/composer/composer.h"

namespace {

// A score of 19 orders playing pattern 0, except those given another pattern,
// which hold the rows given.
std::string NineteenOrders(const std::vector<std::pair<int, int>>& order_patterns,
                           const std::string& patterns) {
  std::vector<int> orders(19, 0);
  for (const auto& [order, pattern] : order_patterns) orders[order] = pattern;
  std::string score = "order";
  for (int pattern : orders) score += " " + std::to_string(pattern);
  return score + "\npattern 0\n" + patterns;
}

class SongCuesTest : public testing::Test {
 protected:
  SongCuesTest() : scope_(machine_) {}

  std::optional<size_t> CueNeverMetBy(const std::vector<uint8_t>& module) {
    FreePatterns();
    module_ = module;
    EXPECT_EQ(LoadModuleMemory(module_.data(), static_cast<uint32_t>(module_.size())), LoadResult::kLoaded);
    return FirstCueNeverMet(TraceSongPath());
  }
  std::optional<size_t> CueNeverMetBy(const std::string& score) {
    const composer::CompileResult compiled = composer::CompileScore(score, "test.score");
    EXPECT_TRUE(compiled.ok()) << compiled.error;
    return CueNeverMetBy(compiled.module);
  }

 private:
  platform::Machine machine_;
  SystemScope scope_;
  std::vector<uint8_t> module_;
};

struct CueCase {
  const char* name;
  std::string score;
  std::optional<size_t> never_met;  // index in kSceneCues
};

TEST_F(SongCuesTest, SongsThatCanAndCannotMeetEveryCue) {
  const CueCase cases[] = {
      {"song length 1", "order 0\npattern 0\n", 0},
      // Orders 0 to 9, then round again: (11, 63) is never reached.
      {"ten orders", "order 0 0 0 0 0 0 0 0 0 0\npattern 0\n", 8},
      {"order 1 jumps back to order 0", NineteenOrders({{1, 1}}, "pattern 1\n32 --- .. B00\n"), 0},
      // The first three cues are met, then order 6 goes back to order 1 at row 32, over and over.
      {"order 6 jumps back to order 1", NineteenOrders({{6, 1}}, "pattern 1\n32 --- .. B01\n"), 3},
      // A jump on the last row reads as order 0, row 63: (5, 63) is never seen.
      {"order 5 jumps back on its last row", NineteenOrders({{5, 1}}, "pattern 1\n63 --- .. B01\n"), 2},
      // Order 12 starts itself again at row 40 (its jump row reads as order 11, row 63).
      {"order 12 repeats before row 47", NineteenOrders({{12, 1}}, "pattern 1\n40 --- .. B0C\n"), 9},
      // The break row reads as row 63 and order 7 starts at row 40: both cues are met.
      {"order 6 breaks past (6, 63) and (7, 31)", NineteenOrders({{6, 1}}, "pattern 1\n10 --- .. D40\n"),
       std::nullopt},
      {"every order breaks at row 16", NineteenOrders({}, "16 --- .. D00\n"), std::nullopt},
      // The jump row reads as order 126, row 63, which meets every cue at once.
      {"a jump far past the end", "order 0\npattern 0\n00 --- .. B7F\n", std::nullopt},
  };
  for (const CueCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CueNeverMetBy(c.score), c.never_met);
  }
}

TEST_F(SongCuesTest, TheDemosOwnSongMeetsEveryCue) {
  std::ifstream in(std::string(ZV_BIN_DIR) + "/kobaltje.mod", std::ios::binary);
  ASSERT_TRUE(in) << "kobaltje.mod is built beside the programs";
  const std::vector<uint8_t> module((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(CueNeverMetBy(module), std::nullopt);
}

// The search goes on round the loop: (7, 31) is met by (7, 40) only after
// the path has come back to it, and (7, 63) never.
TEST(FirstCueNeverMet, SearchesOnceRoundTheLoop) {
  SongPath path;
  path.positions = {{0, 63}, {7, 40}, {6, 63}};
  path.loop_start = 1;
  EXPECT_EQ(FirstCueNeverMet(path), 5u);
}

}  // namespace
