// Interrupt delivery and the timer's clock.
#include "platform/machine.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/pc.h"

namespace platform {
namespace {

constexpr Picoseconds kUs = kPicosecondsPerMicrosecond;
constexpr Picoseconds kMs = kPicosecondsPerMillisecond;

// A test handler on vector 8 that records when it ran and acknowledges like the player's.
std::vector<Picoseconds> g_handler_times;
int g_handler_depth = 0;
int g_deepest = 0;
Picoseconds g_handler_cost = 0;

void RecordingHandler() {
  Machine& machine = CurrentMachine();
  ++g_handler_depth;
  g_deepest = std::max(g_deepest, g_handler_depth);
  g_handler_times.push_back(machine.Now());
  machine.PortWrite8(Pic::kCommandPort, Pic::kNonSpecificEoi);
  machine.EnableInterrupts();  // the player re-enables at once; nothing may nest even so
  // Only the first run is long, or the machine would do nothing but take interrupts.
  if (g_handler_cost > 0 && g_handler_times.size() == 1) machine.Spend(g_handler_cost);
  --g_handler_depth;
}

class MachineTest : public ::testing::Test {
 protected:
  MachineTest() : scope_(machine_) {
    g_handler_times.clear();
    g_handler_depth = 0;
    g_deepest = 0;
    g_handler_cost = 0;
  }
  // Programs channel 0 the way the player does.
  void ProgramDivisor(uint16_t divisor) {
    pc::PortWrite8(Pit::kCommandPort, 0x36);
    pc::PortWrite8(Pit::kChannel0Port, static_cast<uint8_t>(divisor));
    pc::PortWrite8(Pit::kChannel0Port, static_cast<uint8_t>(divisor >> 8));
  }
  void InstallRecorder() { machine_.SetVector(kTimerVector, &RecordingHandler); }

  Machine machine_;
  MachineScope scope_;
};

TEST_F(MachineTest, PowerOnTimerRunsTheBiosTickAt18Hz) {
  machine_.Wait(10 * kPicosecondsPerSecond);
  // 10 s at 1193182 / 65536 Hz = 182.06 ticks.
  EXPECT_EQ(machine_.BiosTickCount(), 182u);
  EXPECT_EQ(machine_.TimerInterruptsTaken(), 182u);
}

uint64_t g_count = 0;
std::vector<std::pair<uint64_t, Picoseconds>> g_samples;
void SamplingHandler() {
  Machine& machine = CurrentMachine();
  ++g_count;
  // Keep the first few and every millionth: a day has 86 million of them.
  if (g_count <= 3 || g_count % 1'000'000 == 0) g_samples.emplace_back(g_count, machine.Now());
  machine.PortWrite8(Pic::kCommandPort, Pic::kNonSpecificEoi);
}

TEST_F(MachineTest, InterruptsFallAtTheirExactTimesOverAVirtualDay) {
  g_count = 0;
  g_samples.clear();
  machine_.SetVector(kTimerVector, &SamplingHandler);
  ProgramDivisor(1193);
  const Picoseconds start = machine_.Now();
  machine_.Wait(86'400 * kPicosecondsPerSecond);
  // Every interrupt at start + floor(n * 1193 s / 1193182), the handler's own bus time
  // notwithstanding: no drift after a day.
  EXPECT_EQ(g_count, LastEventIndexAt(machine_.Now() - start, 1193, kPitInputHz));
  ASSERT_GT(g_samples.size(), 80u);
  for (const auto& [n, time] : g_samples) {
    ASSERT_EQ(time, start + EventTime(n, 1193, kPitInputHz)) << "interrupt " << n;
  }
  EXPECT_NEAR(static_cast<double>(g_count) / 86'400, 1'193'182.0 / 1193, 1e-3);
}

TEST_F(MachineTest, InterruptIsTakenAtTheTouchThatReachesIt) {
  InstallRecorder();
  ProgramDivisor(1193);
  const Picoseconds due = machine_.Now() + EventTime(1, 1193, kPitInputHz);
  // Port reads of 1 us each: the handler runs inside the read that crosses the due time, not before.
  while (g_handler_times.empty()) {
    ASSERT_LT(machine_.Now(), due);
    pc::PortRead8(0x80);
  }
  EXPECT_EQ(g_handler_times[0], due);
  EXPECT_GE(machine_.Now(), due);
}

TEST_F(MachineTest, InterruptsInsideALongCopyRunAtTheirOwnTimes) {
  InstallRecorder();
  ProgramDivisor(1193);
  std::vector<uint8_t> source(65536, 7);
  // 64000 bytes at 25 ns = 1.6 ms: one interrupt falls inside, at its own time.
  const Picoseconds start = machine_.Now();
  std::vector<Picoseconds> due;
  for (uint64_t n = 1; n <= 3; ++n) due.push_back(start + EventTime(n, 1193, kPitInputHz));
  pc::VideoCopy(0, source.data(), 64000);
  ASSERT_EQ(g_handler_times.size(), 1u);
  EXPECT_EQ(g_handler_times[0], due[0]);
  // The handler's EOI bus cycle lengthened the copy.
  EXPECT_EQ(machine_.Now(), start + 64000 * 25'000 + machine_.Profile().port_access_cost);
}

TEST_F(MachineTest, ACopySeenByAnInterruptIsHalfDone) {
  static uint8_t seen_first = 0, seen_last = 0;
  machine_.SetVector(kTimerVector, [] {
    Machine& m = CurrentMachine();
    seen_first = m.Vga().Window()[0];
    seen_last = m.Vga().Window()[63999];
    m.PortWrite8(Pic::kCommandPort, Pic::kNonSpecificEoi);
  });
  ProgramDivisor(1193);
  std::vector<uint8_t> source(64000, 9);
  pc::VideoCopy(0, source.data(), 64000);
  EXPECT_EQ(seen_first, 9);
  EXPECT_EQ(seen_last, 0);
}

TEST_F(MachineTest, DelayTakesEachInterruptAtItsOwnTime) {
  InstallRecorder();
  ProgramDivisor(1193);
  const Picoseconds start = machine_.Now();
  pc::DosDelay(120);
  ASSERT_EQ(g_handler_times.size(), LastEventIndexAt(120 * kMs, 1193, kPitInputHz));
  for (size_t i = 0; i < g_handler_times.size(); ++i) {
    EXPECT_EQ(g_handler_times[i], start + EventTime(i + 1, 1193, kPitInputHz));
  }
  EXPECT_EQ(machine_.Now(), start + 120 * kMs);
}

TEST_F(MachineTest, ClearedInterruptFlagHoldsTheInterruptUntilSetAgain) {
  InstallRecorder();
  ProgramDivisor(1193);
  pc::DisableInterrupts();
  machine_.Spend(3 * kMs);
  EXPECT_TRUE(g_handler_times.empty());
  const Picoseconds enabled_at = machine_.Now();
  pc::EnableInterrupts();
  // Three fell due; they are taken one after another as soon as the flag is set, none lost.
  ASSERT_EQ(g_handler_times.size(), 2u + 1u);
  EXPECT_EQ(g_handler_times[0], enabled_at);
  EXPECT_EQ(g_deepest, 1);
}

TEST_F(MachineTest, AnInterruptDueDuringTheHandlerRunsAfterItReturns) {
  InstallRecorder();
  g_handler_cost = 1500 * kUs;  // longer than the timer period
  ProgramDivisor(1193);
  const Picoseconds start = machine_.Now();
  machine_.Spend(5 * kMs);
  EXPECT_EQ(g_deepest, 1);
  ASSERT_GE(g_handler_times.size(), 4u);
  // The second fell due inside the first and ran the moment it returned; then the regular ones.
  EXPECT_EQ(g_handler_times[1], g_handler_times[0] + machine_.Profile().port_access_cost + g_handler_cost);
  EXPECT_EQ(g_handler_times[2], start + EventTime(3, 1193, kPitInputHz));
}

TEST_F(MachineTest, WithoutEndOfInterruptNoFurtherTimerInterruptIsTaken) {
  static int runs = 0;
  runs = 0;
  machine_.SetVector(kTimerVector, [] { ++runs; });
  ProgramDivisor(1193);
  machine_.Wait(10 * kMs);
  EXPECT_EQ(runs, 1);
  pc::PortWrite8(Pic::kCommandPort, Pic::kNonSpecificEoi);
  EXPECT_EQ(runs, 2);  // the waiting request is taken at once
}

TEST_F(MachineTest, ChainingToThePreviousVectorReachesTheBiosEvery55th) {
  static InterruptHandler previous = nullptr;
  static int countdown = 55;
  countdown = 55;
  previous = machine_.Vector(kTimerVector);
  machine_.SetVector(kTimerVector, [] {
    CurrentMachine().PortWrite8(Pic::kCommandPort, Pic::kNonSpecificEoi);
    if (--countdown == 0) {
      countdown = 55;
      previous();
    }
  });
  ProgramDivisor(1193);
  const uint32_t ticks_before = machine_.BiosTickCount();
  machine_.Wait(EventTime(550, 1193, kPitInputHz));
  EXPECT_EQ(machine_.TimerInterruptsTaken(), 550u);
  EXPECT_EQ(machine_.BiosTickCount() - ticks_before, 10u);
}

TEST_F(MachineTest, DivisorWithoutCommandTakesEffectAtTheNextCount) {
  InstallRecorder();
  ProgramDivisor(1193);
  const Picoseconds start = machine_.Now();
  pc::PortWrite8(Pit::kChannel0Port, 0x52);  // 2386 = 0x0952
  pc::PortWrite8(Pit::kChannel0Port, 0x09);
  machine_.Wait(5 * kMs);
  ASSERT_GE(g_handler_times.size(), 3u);
  const Picoseconds first = start + EventTime(1, 1193, kPitInputHz);
  EXPECT_EQ(g_handler_times[0], first);
  EXPECT_EQ(g_handler_times[1], first + EventTime(1, 2386, kPitInputHz));
}

TEST_F(MachineTest, TimeLimitEndsTheRun) {
  machine_.SetTimeLimit(2 * kMs);
  EXPECT_THROW(for (;;) pc::PortRead8(0x3DA), TimeLimitReached);
  EXPECT_GE(machine_.Now(), 2 * kMs);
}

TEST_F(MachineTest, VideoAccessesStayInsideTheWindow) {
  std::vector<uint8_t> source(100, 5);
  pc::VideoCopy(65500, source.data(), 100);
  pc::VideoWrite(70000, 1);
  EXPECT_EQ(machine_.Vga().Window()[65535], 5);
  EXPECT_EQ(pc::VideoRead(65536), 0);
  // The dropped part still cost its bus time.
  EXPECT_EQ(machine_.Now(), 102 * machine_.Profile().video_byte_cost);
}

// The build keeps its asserts: system code that runs with no machine stops
// at the assertion that says so instead of running on a null reference.
TEST(MachineDeathTest, ATouchWithoutACurrentMachineStopsAtItsAssertion) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(CurrentMachine(), "no machine is current");
}

}  // namespace
}  // namespace platform
