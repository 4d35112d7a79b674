// When the timer handler does what: ticks from the tempo clock, the two voice
// phases after each tick, the chaining to the system's handler, and the
// install and removal around it.
#include "player/engine/timer.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/machine.h"
#include "platform/private/bios.h"
#include "player/player.h"
#include "tests/player/card_trace.h"
#include "tests/player/engine/engine_fixture.h"

namespace engine_test {
namespace {

constexpr char kTwoPatterns[] = R"(
order 0 1
instrument 1 "square" wave=square cycle=32 length=64 loop=0,64 volume=48
pattern 0
00 C-2 01 ... | E-2 01 ...
01 D-2 01 ...
pattern 1
00 C-3 01 ...
)";

enum class Work { kNothing, kTick, kRampDown, kUpdate };

class TimerHandler : public EngineFixture {
 protected:
  // Runs one interrupt and tells what it did: a tick shows as SubTickPhase 0,
  // the voice phases as card traffic (only the update writes frequencies).
  Work RunAndClassify() {
    StartTrace();
    RunInterrupt();
    machine().Bus().SetTrace(nullptr);
    if (SubTickPhase == 0) return Work::kTick;
    bool voice_selected = false;
    bool frequency_written = false;
    for (const platform::PortAccess& a : trace()) {
      if (a.direction != platform::PortDirection::kWrite) continue;
      if (a.port == 0x322) voice_selected = true;
      if (a.port == 0x323 && a.value == 0x01) frequency_written = true;
    }
    if (frequency_written) return Work::kUpdate;
    return voice_selected ? Work::kRampDown : Work::kNothing;
  }
};

Work ExpectedAtFiftyTicksPerSecond(int interrupt) {
  if (interrupt < 21) return Work::kNothing;
  switch ((interrupt - 21) % 20) {
    case 0:
      return Work::kTick;
    case 4:
      return Work::kRampDown;
    case 5:
      return Work::kUpdate;
    default:
      return Work::kNothing;
  }
}

TEST_F(TimerHandler, FirstTickOnInterrupt21ThenEvery20WithVoicePhasesOn4And5) {
  Load(kTwoPatterns);
  StartMusic();
  for (int interrupt = 1; interrupt <= 141; ++interrupt) {
    ASSERT_EQ(RunAndClassify(), ExpectedAtFiftyTicksPerSecond(interrupt)) << "interrupt " << interrupt;
    EXPECT_EQ(GetMillisecondCount(), static_cast<uint32_t>(interrupt));
    if (interrupt == 20) {
      EXPECT_EQ(GetOrderCounter(), 0);
      EXPECT_EQ(GetRowCounter(), 64);
      EXPECT_EQ(CurrentRow(), 63);
    }
    if (interrupt == 21) {  // the first tick is a row step, into order 0
      EXPECT_EQ(GetOrderCounter(), 1);
      EXPECT_EQ(GetRowCounter(), 1);
      EXPECT_EQ(SongPosition.TickCountdown, 6);
    }
  }
  // Speed 6: the second row step is the sixth tick, on interrupt 141.
  EXPECT_EQ(GetRowCounter(), 2);
}

TEST_F(TimerHandler, InstallProgramsTimerAndVectorAndRemovalGivesThemBack) {
  Load(kTwoPatterns);
  StartTrace();
  StartMusic();
  std::vector<platform::PortAccess> timer_writes;
  for (const platform::PortAccess& a : trace()) {
    if (a.port == 0x43 || a.port == 0x40) timer_writes.push_back(a);
  }
  ASSERT_EQ(timer_writes.size(), 3u);
  EXPECT_EQ(timer_writes[0].port, 0x43);
  EXPECT_EQ(timer_writes[0].value, 0x36);
  EXPECT_EQ(timer_writes[1].value, 0xA9);
  EXPECT_EQ(timer_writes[2].value, 0x04);
  EXPECT_EQ(machine().Pit().Divisor(), 1193u);
  EXPECT_EQ(machine().Vector(platform::kTimerVector), &TimerInterrupt);
  EXPECT_EQ(PreviousTimerVector, &platform::BiosTimerHandler);
  EXPECT_EQ(TempoIncrement, 0x0CCCCCCCu);

  RunInterrupts(30);
  StartTrace();
  StopMusic();
  EXPECT_EQ(machine().Pit().Divisor(), 65536u);
  EXPECT_EQ(machine().Vector(platform::kTimerVector), &platform::BiosTimerHandler);
  // The timer is restored before any voice is touched; then voices 3 down to 0 stop.
  size_t last_timer_write = 0;
  size_t first_card_access = trace().size();
  for (size_t i = 0; i < trace().size(); ++i) {
    if (trace()[i].port == 0x40 || trace()[i].port == 0x43) last_timer_write = i;
    if (trace()[i].port >= 0x320 && first_card_access == trace().size()) first_card_access = i;
  }
  EXPECT_LT(last_timer_write, first_card_access);
  std::vector<uint8_t> stopped_voices;
  for (const player_test::RegisterWrite& w : player_test::DecodeCardTrace(trace()).writes) {
    if (w.reg == 0x00 && w.value == 0x03) stopped_voices.push_back(w.voice);
  }
  EXPECT_EQ(stopped_voices, (std::vector<uint8_t>{3, 2, 1, 0}));
}

TEST_F(TimerHandler, EveryInterruptAcknowledgesAndEvery55thIsChained) {
  Load(kTwoPatterns);
  StartMusic();
  const uint32_t bios_ticks = machine().BiosTickCount();
  const uint64_t acknowledged = machine().Pic().EndOfInterruptCount();
  for (int interrupt = 1; interrupt <= 230; ++interrupt) {
    RunInterrupt();
    // Interrupts 55, 110, 165, 220 carry ticks, voice phases or nothing: all are chained.
    ASSERT_EQ(machine().BiosTickCount() - bios_ticks, static_cast<uint32_t>(interrupt / 55)) << interrupt;
  }
  // One end of interrupt each, and the chained handler sends its own.
  EXPECT_EQ(machine().Pic().EndOfInterruptCount() - acknowledged, 230u + 4u);
}

TEST_F(TimerHandler, TempoChangeKeepsTheAccumulator) {
  Load(R"(
order 0
instrument 1 "square" wave=square length=64 loop=0,64
pattern 0
00 C-2 01 F20
)");
  StartMusic();
  std::vector<int> ticks;
  for (int interrupt = 1; interrupt <= 200; ++interrupt) {
    if (RunAndClassify() == Work::kTick) ticks.push_back(interrupt);
  }
  EXPECT_EQ(TempoIncrement, 0x03126E97u);
  // After 21 additions the accumulator holds 0x0CCCCCBC; at 12 ticks per second it
  // overflows after 80 more (a cleared accumulator would need 84), then every 83 or 84.
  ASSERT_GE(ticks.size(), 3u);
  EXPECT_EQ(ticks[0], 21);
  EXPECT_EQ(ticks[1], 101);
  EXPECT_TRUE(ticks[2] - ticks[1] == 83 || ticks[2] - ticks[1] == 84) << ticks[2];
}

TEST_F(TimerHandler, AtTheFastestTempoBothVoicePhasesStillRunBetweenTicks) {
  Load(R"(
order 0
instrument 1 "square" wave=square length=64 loop=0,64
pattern 0
00 C-2 01 FFF
)");
  StartMusic();
  std::vector<Work> work(1, Work::kNothing);
  for (int interrupt = 1; interrupt <= 300; ++interrupt) work.push_back(RunAndClassify());
  EXPECT_EQ(TempoIncrement, 0x1A1CAC08u);
  int previous_tick = 21;
  ASSERT_EQ(work[21], Work::kTick);
  int ticks = 0;
  for (int i = 22; i <= 300; ++i) {
    if (work[i] != Work::kTick) continue;
    const int gap = i - previous_tick;
    EXPECT_TRUE(gap == 9 || gap == 10) << "tick at " << i << " after " << previous_tick;
    for (int j = previous_tick + 1; j < i; ++j) {
      const Work expected = j == previous_tick + 4   ? Work::kRampDown
                            : j == previous_tick + 5 ? Work::kUpdate
                                                     : Work::kNothing;
      EXPECT_EQ(work[j], expected) << "interrupt " << j;
    }
    previous_tick = i;
    ++ticks;
  }
  EXPECT_GT(ticks, 25);
}

TEST_F(TimerHandler, StopThenStartResumesWhereTheSongStopped) {
  Load(kTwoPatterns);
  StartMusic();
  RunInterrupts(150);  // rows 0 and 1 read (interrupts 21 and 141)
  ASSERT_EQ(GetRowCounter(), 2);
  ASSERT_NE(Channels[0].Frequency, 0);
  StopMusic();
  const SongPositionCounters stopped = SongPosition;
  const uint32_t milliseconds = GetMillisecondCount();
  machine().Wait(300 * platform::kPicosecondsPerMillisecond);
  EXPECT_EQ(SongPosition.RowCounter, stopped.RowCounter);
  EXPECT_EQ(SongPosition.TickCountdown, stopped.TickCountdown);
  EXPECT_EQ(GetMillisecondCount(), milliseconds);

  SetTickRate(102);  // forgotten by the next install
  StartMusic();
  EXPECT_EQ(TempoIncrement, 0x0CCCCCCCu);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(Channels[k].Frequency, 0) << k;
    EXPECT_EQ(Channels[k].Volume, 0) << k;
  }
  EXPECT_EQ(GetMillisecondCount(), 0u);
  // Row 1 was read just before the stop: its five effect ticks come on
  // interrupts 21 to 101 after the restart, and row 2 on interrupt 121.
  RunInterrupts(120);
  EXPECT_EQ(GetRowCounter(), 2);
  RunInterrupt();
  EXPECT_EQ(GetRowCounter(), 3);
  EXPECT_EQ(GetOrderCounter(), 1);
}

}  // namespace
}  // namespace engine_test
