// The position test and wait, and the beat flash with its latch.
#include "demo/scenes/sync.h"

#include <tuple>

#include "gfx/picture.h"
#include "platform/pc.h"
#include "player/engine/engine_state.h"
#include "player/engine/timer.h"
#include "player/entry_points.h"
#include "player/gus/gus.h"
#include "player/player.h"
#include "player/song/song.h"
#include "scene_fixture.h"

namespace scene_test {
namespace {
using platform::PortAccess;
using platform::PortDirection;

class SyncTest : public SceneTest {
 protected:
  SyncTest() {
    LoadSong(kFullScore);
    // Picture 1's palette entries 16..19 and 18 for the two looks.
    for (int k = 0; k < 768; ++k) Pictures[1].Palette[k] = static_cast<uint8_t>(k / 3 % 64);
    StartMusic();
    machine_->Wait(30 * platform::kPicosecondsPerMillisecond);  // past the first row
  }
  void Trace() {
    trace_.clear();
    machine_->Bus().SetTrace(&trace_);
  }
  // The times at which entry 20 was painted: one per toggle.
  int Toggles() const {
    int toggles = 0;
    for (const PortAccess& a : trace_)
      toggles += a.direction == PortDirection::kWrite && a.port == 0x3C8 && a.value == 20;
    return toggles;
  }
  std::vector<PortAccess> trace_;
};

TEST_F(SyncTest, PositionReachedNeedsBothComponentsAtOnce) {
  PlayUntil(5, 10);
  ASSERT_EQ(CurrentOrder(), 5);
  ASSERT_EQ(CurrentRow(), 10);
  struct Case {
    uint8_t order, row;
    bool reached;
  };
  const Case cases[] = {
      {4, 63, false},  // row 10 of a later order is not row 63
      {5, 10, true},  {5, 11, false}, {6, 0, false}, {2, 0, true}, {0, 10, true}, {0, 11, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PositionReached(c.order, c.row), c.reached) << int(c.order) << "," << int(c.row);
  }
}

TEST_F(SyncTest, WaitForPositionReturnsOnRow63OfALaterOrderAndLogsIt) {
  PlayUntil(5, 10);
  WaitForPosition(4, 63);
  EXPECT_EQ(CurrentOrder(), 5);
  EXPECT_EQ(CurrentRow(), 63);
  WaitForPosition(7, 0);
  WaitForPosition(2, 0);  // already met: returns at the first poll
  EXPECT_EQ(CurrentOrder(), 7);
  EXPECT_EQ(CurrentRow(), 0);
  EXPECT_EQ(EventsStartingWith("wait"),
            (std::vector<std::string>{"wait\t4\t63\t5\t63", "wait\t7\t0\t7\t0", "wait\t2\t0\t7\t0"}));
}

TEST_F(SyncTest, ToggleBeatFlashPaintsUniformThenGraded) {
  uint8_t flash_state = 1;
  Trace();
  ToggleBeatFlash(flash_state);
  EXPECT_EQ(flash_state, 0);
  for (int e = 20; e <= 23; ++e) EXPECT_EQ(Dac()[e * 3], 18) << e;
  ToggleBeatFlash(flash_state);
  EXPECT_EQ(flash_state, 1);
  for (int e = 20; e <= 23; ++e) EXPECT_EQ(Dac()[e * 3 + 2], e - 4) << e;
  // The index is written before every entry.
  int index_writes = 0;
  for (const PortAccess& a : trace_) index_writes += a.port == 0x3C8;
  EXPECT_EQ(index_writes, 8);
}

TEST_F(SyncTest, BeatLatchCarriesOverFromOneCallToTheNext) {
  // Row 8 is a beat row. Entered there with the latch set (as a previous call
  // left it), the loop toggles next on row 12; with it clear, on 8 and 12.
  // The target row 14 is no beat row, so where the loop sees it does not matter.
  for (uint8_t latch : {1, 0}) {
    SCOPED_TRACE(static_cast<int>(latch));
    uint8_t flash_state = 1;
    uint8_t on_beat = latch;
    PlayUntil(latch == 1 ? 1 : 3, 8);
    Trace();
    BeatFlashUntil(latch == 1 ? 1 : 3, 14, 4, flash_state, on_beat);
    EXPECT_EQ(Toggles(), latch == 1 ? 1 : 2);
    EXPECT_EQ(flash_state, latch == 1 ? 0 : 1);
    EXPECT_EQ(on_beat, 0);
  }
}

TEST_F(SyncTest, ATargetAlreadyMetStillRunsTheBodyOnce) {
  PlayUntil(1, 16);
  uint8_t flash_state = 1;
  uint8_t on_beat = 0;
  Trace();
  BeatFlashUntil(0, 0, 4, flash_state, on_beat);
  EXPECT_EQ(Toggles(), 1);
  EXPECT_EQ(on_beat, 1);
  EXPECT_EQ(EventsStartingWith("wait").back(), "wait\t0\t0\t1\t16");
  // Polled again on the same row: latched, no second toggle.
  BeatFlashUntil(0, 0, 4, flash_state, on_beat);
  EXPECT_EQ(Toggles(), 1);
}

TEST_F(SyncTest, WithSpacingOneTheLookChangesOnlyOnce) {
  uint8_t flash_state = 1;
  uint8_t on_beat = 0;
  Trace();
  BeatFlashUntil(2, 0, 1, flash_state, on_beat);
  EXPECT_EQ(Toggles(), 1);
  EXPECT_EQ(on_beat, 1);
  EXPECT_EQ(CurrentOrder(), 2);
}

TEST_F(SyncTest, SpacingTwoTogglesOnEveryEvenRowOfAPattern) {
  uint8_t flash_state = 1;
  uint8_t on_beat = 0;
  PlayUntil(1, 63);
  Trace();
  BeatFlashUntil(2, 63, 2, flash_state, on_beat);
  // Row 63 of order 1 is odd; rows 0, 2, ..., 62 of order 2 toggle.
  EXPECT_EQ(Toggles(), 32);
}
}  // namespace
}  // namespace scene_test

namespace scene_test {
namespace {

// The polling loops charge the polls that cannot see anything new in one go;
// the timeline must be the one of polling them one by one.
class PollingTimelineTest : public SceneTest {
 protected:
  PollingTimelineTest() { LoadSong(kFullScore); }

  struct Run {
    platform::Picoseconds end;
    std::vector<platform::Picoseconds> dac_writes;
    bool operator==(const Run&) const = default;
  };
  // A fresh machine playing the song from the start, running loop on it.
  Run RunOnFreshMachine(const std::function<void()>& loop) {
    platform::Machine machine;
    SystemScope scope(machine);
    SetGusPort(0x220);
    ResetGus();
    machine.Dos().SetCurrentDirectory(song_folder_.path().string());
    LoadModule("song.mod", 0);
    StartMusic();
    std::vector<PortAccess> trace;
    machine.Bus().SetTrace(&trace);
    loop();
    machine.Bus().SetTrace(nullptr);
    Run run{machine.Now(), {}};
    for (const PortAccess& a : trace) {
      if (a.port == 0x3C8 || a.port == 0x3C9) run.dac_writes.push_back(a.time);
    }
    UnloadModule();
    return run;
  }
};

TEST_F(PollingTimelineTest, WaitForPositionReturnsWhenPollingOneByOneWould) {
  const Run skipping = RunOnFreshMachine([] { WaitForPosition(2, 5); });
  const Run one_by_one = RunOnFreshMachine([] {
    while (!PositionReached(2, 5)) {
    }
  });
  EXPECT_GT(skipping.end, 2 * platform::kPicosecondsPerSecond);
  EXPECT_EQ(skipping, one_by_one);
}

TEST_F(PollingTimelineTest, BeatFlashPaintsWhenPollingOneByOneWould) {
  // Each fresh machine starts the system afresh, so the flash colours are set on it.
  auto set_flash_colours = [] {
    for (int k = 0; k < 768; ++k) Pictures[1].Palette[k] = static_cast<uint8_t>(k % 64);
  };
  const Run skipping = RunOnFreshMachine([&] {
    set_flash_colours();
    uint8_t flash_state = 1, on_beat = 0;
    BeatFlashUntil(1, 30, 2, flash_state, on_beat);
    BeatFlashUntil(2, 63, 4, flash_state, on_beat);
  });
  const Run one_by_one = RunOnFreshMachine([&] {
    set_flash_colours();
    uint8_t flash_state = 1, on_beat = 0;
    for (auto [order, row, spacing] : {std::tuple{1, 30, 2}, std::tuple{2, 63, 4}}) {
      do {
        if (CurrentRow() % spacing == 0) {
          if (on_beat == 0) ToggleBeatFlash(flash_state);
          on_beat = 1;
        } else {
          on_beat = 0;
        }
      } while (!PositionReached(static_cast<uint8_t>(order), static_cast<uint8_t>(row)));
    }
  });
  EXPECT_GT(skipping.dac_writes.size(), 16u * 48);
  EXPECT_EQ(skipping, one_by_one);
}
}  // namespace
}  // namespace scene_test
