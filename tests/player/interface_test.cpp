/*
 * Drives the player through its public calls and checks what a caller can observe: state,
 * position, heap use, the timer vector and the card's port traffic. The fixture prepares a
 * playable module and a broken one in the current directory and resets the card, so that tests can
 * load by bare name. A table of transitions covers operations from the empty, loaded and playing
 * states; the other tests follow single promises such as resuming after a stop, releasing the old
 * module on a reload, or keeping a pan write on its own voice while the timer runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc.h"
#include "player/engine/engine_state.h"
#include "player/engine/timer.h"
#include "player/entry_points.h"
#include "player/gus/gus.h"
#include "player/player.h"
#include "player/song/song.h"
#include "tests/player/card_trace.h"
#include "tests/player/machine_fixture.h"
#include "tests/player/test_module.h"

namespace player_test {
namespace {

// Two patterns without jumps or breaks, so the position moves row by row.
TestModule PlayableModule() {
  // Two patterns of 64 rows, 4 channels and 4 bytes a cell take 2048 bytes, the heap use the tests
  // below expect of a loaded module.
  TestModule m;
  m.empty_cells = true;
  m.song_length = 2;
  m.orders = {0, 1};
  m.instruments = {{.length_words = 200, .volume = 48, .loop_start = 0, .loop_length = 200}};
  return m;
}

class Interface : public MachineFixture {
 protected:
  Interface() {
    directory_ = WriteInFolder("song.mod", PlayableModule().Build());
    machine().Dos().SetCurrentDirectory(directory_);
    // 100 bytes are fewer than the 1084 that come before a module's patterns, so this load fails.
    WriteInFolder("broken.mod", std::vector<uint8_t>(100, 0));
    ResetGus();
  }
  // Runs before the base fixture is taken down, so a test that ends while playing still has its
  // timer handler removed first.
  ~Interface() override { UnloadModule(); }
  bool TimerHandlerInstalled() { return pc::GetInterruptVector(8) == &TimerInterrupt; }
  const std::string& directory() const { return directory_; }

 private:
  std::string directory_;
};

enum class State { kEmpty, kLoaded, kPlaying };

const char* Name(State s) {
  return s == State::kEmpty ? "Empty" : s == State::kLoaded ? "Loaded" : "Playing";
}

State Current() {
  // MusicPlaying is asked first because a playing module is also a loaded one; the other order
  // would report playing as loaded.
  if (MusicPlaying) return State::kPlaying;
  return ModuleLoaded ? State::kLoaded : State::kEmpty;
}

// Unloading first leads to the empty state from any of the three, so a table row doesn't depend on
// how the row before it ended.
void Enter(State s) {
  UnloadModule();
  if (s == State::kEmpty) return;
  LoadModule("song.mod", 0);
  if (s == State::kPlaying) StartMusic();
}

struct Transition {
  State from;
  const char* operation;
  void (*run)();
  State to;
  bool does_nothing = false;  // no port access, the vector table unchanged
};

TEST_F(Interface, StateMachine) {
  const Transition table[] = {
      {State::kEmpty, "StartMusic", [] { StartMusic(); }, State::kEmpty, true},
      {State::kEmpty, "StopMusic", [] { StopMusic(); }, State::kEmpty, true},
      {State::kEmpty, "UnloadModule", [] { UnloadModule(); }, State::kEmpty, true},
      {State::kEmpty, "ResetGus", [] { ResetGus(); }, State::kEmpty},
      {State::kEmpty, "LoadModule", [] { LoadModule("song.mod", 0); }, State::kLoaded},
      {State::kEmpty, "LoadModule of a broken file", [] { LoadModule("broken.mod", 0); }, State::kEmpty},
      {State::kLoaded, "StartMusic", [] { StartMusic(); }, State::kPlaying},
      {State::kLoaded, "StopMusic", [] { StopMusic(); }, State::kLoaded, true},
      {State::kLoaded, "UnloadModule", [] { UnloadModule(); }, State::kEmpty},
      {State::kLoaded, "ResetGus", [] { ResetGus(); }, State::kLoaded},
      {State::kLoaded, "LoadModule", [] { LoadModule("song.mod", 0); }, State::kLoaded},
      {State::kLoaded, "LoadModule of a missing file", [] { LoadModule("none.mod", 0); }, State::kEmpty},
      {State::kPlaying, "StartMusic", [] { StartMusic(); }, State::kPlaying, true},
      {State::kPlaying, "StopMusic", [] { StopMusic(); }, State::kLoaded},
      {State::kPlaying, "UnloadModule", [] { UnloadModule(); }, State::kEmpty},
      {State::kPlaying, "ResetGus", [] { ResetGus(); }, State::kEmpty},
      {State::kPlaying, "LoadModule", [] { LoadModule("song.mod", 0); }, State::kLoaded},
      {State::kPlaying, "LoadModule of a broken file", [] { LoadModule("broken.mod", 0); }, State::kEmpty},
  };
  for (const Transition& t : table) {
    Enter(t.from);
    ASSERT_EQ(Current(), t.from) << Name(t.from);
    const platform::InterruptHandler vector_before = pc::GetInterruptVector(8);
    // Tracing begins after Enter and ends before the checks, so the trace holds the traffic of the
    // one operation alone.
    StartTrace();
    t.run();
    machine().Bus().SetTrace(nullptr);
    if (t.does_nothing) {
      EXPECT_TRUE(trace().empty()) << t.operation << " from " << Name(t.from);
      EXPECT_EQ(pc::GetInterruptVector(8), vector_before) << t.operation << " from " << Name(t.from);
    }
    EXPECT_EQ(Current(), t.to) << t.operation << " from " << Name(t.from);
    EXPECT_EQ(TimerHandlerInstalled(), t.to == State::kPlaying) << t.operation << " from " << Name(t.from);
    EXPECT_EQ(machine().Dos().HeapUsed(), t.to == State::kEmpty ? 0u : 2048u)
        << t.operation << " from " << Name(t.from) << ": exactly the patterns of one module are held";
  }
}

TEST_F(Interface, PositionBeforeTheFirstRow) {
  LoadModule("song.mod", 0);
  ASSERT_TRUE(ModuleLoaded);
  const platform::Picoseconds before = machine().Now();
  EXPECT_EQ(CurrentOrder(), 0) << "OrderCounter 0 gives 0, not 255";
  EXPECT_EQ(CurrentRow(), 63);
  // Two position queries were made, and each costs its share of machine time.
  EXPECT_EQ(machine().Now() - before, 2 * machine().Profile().position_query_cost);
}

TEST_F(Interface, PositionFollowsTheSongAndSurvivesStopAndStart) {
  LoadModule("song.mod", 0);
  StartMusic();
  // Speed 6 at 50 ticks a second: a row every 120 ms; the first row on the 21st interrupt.
  pc::DosDelay(21 + 120 * 10 + 5);
  // Row 0 is read at about 21 ms and row 10 at 1221 ms, so after 1226 ms the song is just inside
  // row 10.
  EXPECT_EQ(CurrentOrder(), 0);
  EXPECT_EQ(CurrentRow(), 10);
  StopMusic();
  pc::DosDelay(1000);
  EXPECT_EQ(CurrentRow(), 10) << "a stopped song stands still";
  StartMusic();
  // Sixty rows tell the two cases apart. From row 10 the song needs at most 54 more to enter order
  // 1, while a song begun again from row 0 would still be in order 0.
  pc::DosDelay(120 * 60);
  EXPECT_EQ(CurrentOrder(), 1) << "the song went on from row 10, not from the start";
}

TEST_F(Interface, StartMusicTwiceInstallsOnce) {
  LoadModule("song.mod", 0);
  StartMusic();
  StartTrace();
  StartMusic();
  // Installing the handler writes the timer's control port 0x43, so an access there would mean a
  // second install.
  for (const platform::PortAccess& a : trace()) EXPECT_NE(a.port, 0x43) << "the timer was programmed again";
  EXPECT_TRUE(MusicPlaying);
}

TEST_F(Interface, LoadWhilePlayingStopsSilencesAndReleasesFirst) {
  LoadModule("song.mod", 0);
  StartMusic();
  pc::DosDelay(300);
  StartTrace();
  LoadModule("song.mod", 0);
  ASSERT_TRUE(ModuleLoaded);
  EXPECT_FALSE(MusicPlaying);
  EXPECT_FALSE(TimerHandlerInstalled());
  EXPECT_EQ(machine().Dos().HeapUsed(), 2048u) << "the old patterns were released";
  // The four voices were stopped before the first sample byte went to the card.
  const CardTrace card = DecodeCardTrace(trace());
  std::vector<RegisterWrite> stops;
  // Collects voice stops up to the first write of register 0x43, which begins the sample upload.
  // Only the last four are compared, as other stops may come earlier, and the size check keeps the
  // indexing below within the vector.
  for (const RegisterWrite& w : card.writes) {
    if (w.reg == 0x43) break;
    if (w.reg == 0x00 && w.value == 3) stops.push_back(w);
  }
  ASSERT_GE(stops.size(), 4u);
  const std::vector<uint8_t> last_four{stops[stops.size() - 4].voice, stops[stops.size() - 3].voice,
                                       stops[stops.size() - 2].voice, stops[stops.size() - 1].voice};
  EXPECT_EQ(last_four, (std::vector<uint8_t>{3, 2, 1, 0}));
}

TEST_F(Interface, FailedLoadLeavesTheMusicOff) {
  LoadModule("none.mod", 0);
  EXPECT_FALSE(ModuleLoaded);
  StartMusic();
  EXPECT_FALSE(MusicPlaying);
  EXPECT_FALSE(TimerHandlerInstalled());
  // The reason for the failed load is still there after the StartMusic that did nothing.
  EXPECT_EQ(LoadError, LoadResult::kOpenFailed);
}

TEST_F(Interface, ResetGusEndsWithTheLineOutputOpen) {
  StartTrace();
  ResetGus();
  ASSERT_FALSE(trace().empty());
  // The last access sets the base port to 1, whereas InitGus alone ends by writing 0 there.
  EXPECT_EQ(trace().back().port, 0x220);
  EXPECT_EQ(trace().back().value, 1);
}

TEST_F(Interface, LoadModuleUsesAtMost254CharactersOfTheName) {
  // 250 letters and ".mod" make exactly 254 characters, so cutting the longer name at that length
  // leaves the name of the file just written.
  const std::string name(250, 'n');
  WriteInFolder(name + ".mod", PlayableModule().Build());
  LoadModule((name + ".mod" + "ignored").c_str(), 0);
  EXPECT_TRUE(ModuleLoaded);
}

TEST_F(Interface, MasterVolumeStaysWithinTheVolumeTable) {
  SetMasterVolume(48);
  EXPECT_EQ(GetMasterVolume(), 48);
  SetMasterVolume(200);
  // 64 is the highest master volume; 200 is held to it, neither refused nor wrapped.
  EXPECT_EQ(GetMasterVolume(), 64);
}

TEST_F(Interface, LoadModuleMemoryReadsNothingPastTheGivenSize) {
  std::vector<uint8_t> bytes = PlayableModule().Build();
  // The same bytes with the samples cut off by the size: they read as zeros.
  StartTrace();
  // 1084 bytes of header and 2048 of patterns end just where the samples begin. The vector itself
  // stays whole, so only the size argument can keep the loader from the sample bytes.
  ASSERT_EQ(LoadModuleMemory(bytes.data(), 1084 + 2048), LoadResult::kLoaded);
  const CardTrace card = DecodeCardTrace(trace());
  for (const auto& [address, value] : card.dram) ASSERT_EQ(value, 0) << address;
  EXPECT_EQ(LoadModuleMemory(bytes.data(), 0), LoadResult::kHeaderTruncated);
  // A null pointer is reported like a header that is too short, even when the size given with it
  // would be enough.
  EXPECT_EQ(LoadModuleMemory(nullptr, 5000), LoadResult::kHeaderTruncated);
}

}  // namespace
}  // namespace player_test

namespace player_test {
namespace {

// A pan write first selects a voice and then writes its register, and the timer handler selects
// voices too. An interrupt between the two steps could send the pan to another voice. Voice 9 lies
// outside the song's four, so a misdirected write stands out.
TEST_F(Interface, SetVoicePanWhilePlayingReachesItsOwnVoice) {
  TestModule m = PlayableModule();
  m.empty_cells = false;  // notes on every channel, so the timer selects voices
  WriteInFolder("busy.mod", m.Build());
  LoadModule("busy.mod", 0);
  StartMusic();
  StartTrace();
  // Counted from here, as StartMusic may already have let interrupts through. Two hundred of them
  // are about ten ticks, each followed by its voice phases.
  const uint64_t first = machine().TimerInterruptsTaken();
  while (machine().TimerInterruptsTaken() < first + 200) SetVoicePan(9, 15);
  machine().Bus().SetTrace(nullptr);
  int pan_writes = 0;
  for (const RegisterWrite& w : DecodeCardTrace(trace()).writes) {
    if (w.reg != 0x0C) continue;
    ++pan_writes;
    ASSERT_EQ(w.voice, 9) << "pan write " << pan_writes << " went to another voice";
  }
  // Makes sure the loop really pressed the case: over 1000 pan writes in about 200 interrupts is
  // more than five for each.
  EXPECT_GT(pan_writes, 1000);
}

TEST_F(Interface, SnapshotShowsThePositionAndEachChannelFreeOfCost) {
  LoadModule("song.mod", 0);
  StartMusic();
  pc::DosDelay(21 + 120 * 70);  // into order 1
  // Fills every channel record, including those past the song's four, so that the 0 expected of
  // channel 4 at the end can't come from a record nobody had set.
  for (int k = 0; k < kChannelRecords; ++k) {
    Channels[k].Volume = static_cast<uint16_t>(10 + k);
    Channels[k].Instrument = static_cast<uint16_t>(20 + k);
    Channels[k].Frequency = 300;
  }
  Channels[2].Frequency = 0;  // as a note cut leaves it
  const platform::Picoseconds before = machine().Now();
  const PlayerSnapshot snapshot = ReadPlayerSnapshot();
  // Taking the snapshot must not move the machine's clock, unlike CurrentOrder and CurrentRow,
  // which are charged for each query.
  EXPECT_EQ(machine().Now(), before);
  EXPECT_EQ(snapshot.order, CurrentOrder());
  EXPECT_EQ(snapshot.row, CurrentRow());
  EXPECT_EQ(snapshot.order, 1);
  ASSERT_EQ(snapshot.channels, 4);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(snapshot.channel[k].instrument, 20 + k);
    // Channel 2 still has volume 12 in its record; the snapshot shows 0 because its frequency is
    // 0.
    EXPECT_EQ(snapshot.channel[k].volume, k == 2 ? 0 : 10 + k) << "a frozen voice shows 0";
  }
  EXPECT_EQ(snapshot.channel[4].volume, 0) << "channels past the song's are not shown";
}

}  // namespace
}  // namespace player_test
