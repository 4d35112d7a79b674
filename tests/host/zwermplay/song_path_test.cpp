// The song's path, worked out without playing, against the positions the
// engine reports while zwermplay plays the song twice through (--timeline).
#include "player/song_path.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "player/entry_points.h"
#include "player/song/song.h"
#include "system/system_scope.h"
#include "tests/host/zwermplay/run_zwermplay.h"
#include "tests/support/test_folder.h"

namespace zwermplay_test {
namespace {

std::vector<SongPathPosition> TimelinePositions(const std::string& module_path) {
  const RunOutput run = RunWith({"--timeline", "--loops", "2", module_path});
  EXPECT_EQ(run.code, 0) << run.err;
  std::vector<SongPathPosition> positions;
  std::istringstream in(run.out);
  double ms = 0;
  int order = 0;
  int row = 0;
  while (in >> ms >> order >> row)
    positions.push_back({static_cast<uint8_t>(order), static_cast<uint8_t>(row)});
  return positions;
}

// The path's positions as the timeline prints them: one line per change of
// position, from the position before the first row on.
std::vector<SongPathPosition> PathChanges(const std::vector<uint8_t>& module, size_t count) {
  platform::Machine machine;
  SystemScope scope(machine);
  EXPECT_EQ(LoadModuleMemory(module.data(), static_cast<uint32_t>(module.size())), LoadResult::kLoaded);
  const SongPath path = TraceSongPath();
  std::vector<SongPathPosition> changes;
  SongPathPosition last = path.positions[0];
  for (size_t step = 1; changes.size() < count; ++step) {
    if (step == path.positions.size()) step = path.loop_start;
    if (path.positions[step] == last) continue;
    last = path.positions[step];
    changes.push_back(last);
  }
  return changes;
}

void ExpectPathFollowsTimeline(const std::string& module_path, const std::vector<uint8_t>& module) {
  const std::vector<SongPathPosition> timeline = TimelinePositions(module_path);
  ASSERT_GT(timeline.size(), 20u);
  const std::vector<SongPathPosition> path = PathChanges(module, timeline.size());
  for (size_t i = 0; i < timeline.size(); ++i) {
    ASSERT_EQ(path[i], timeline[i]) << "line " << i + 1 << ": path (" << int{path[i].order} << ", "
                                    << int{path[i].row} << "), timeline (" << int{timeline[i].order} << ", "
                                    << int{timeline[i].row} << ")";
  }
}

TEST(SongPath, FollowsTheTimelineOfSongsThatJumpAndBreak) {
  const char* scores[] = {
      // Breaks, jumps and both on one row, speed and tempo changes between them.
      R"(order 0 1 2 3
restart 1
instrument 1 "square" wave=square length=64 loop=0,64
pattern 0
00 C-2 01 F03
05 E-2 01 D10 | --- .. F7D
pattern 1
12 --- .. F20
14 --- .. B03 | --- .. D05
pattern 2
03 --- .. B01 | --- .. F00
pattern 3
08 --- .. F01 | --- .. D5F
)",
      // A jump past the song's end, a restart beyond it, and a jump back to order 0.
      R"(order 0 1 2
restart 100
pattern 0
40 --- .. B09
pattern 1
20 --- .. D63
pattern 2
30 --- .. B00
)",
  };
  const test_support::TestFolder dir;
  for (const char* score : scores) {
    SCOPED_TRACE(score);
    const std::string path = WriteModule(dir, "song.mod", score);
    ExpectPathFollowsTimeline(path, Compile(score));
  }
}

TEST(SongPath, FollowsTheTimelineOfTheDemosSong) {
  const std::string path = std::string(ZV_BIN_DIR) + "/kobaltje.mod";
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "kobaltje.mod is built beside the programs";
  const std::vector<uint8_t> module((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ExpectPathFollowsTimeline(path, module);
}

}  // namespace
}  // namespace zwermplay_test
