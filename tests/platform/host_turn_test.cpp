// The host's turn: when it comes due, where it is taken, and what it may do.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gf1.h"
#include "platform/gf1_registers.h"
#include "platform/machine.h"
#include "platform/pc.h"

namespace platform {
namespace {

constexpr Picoseconds kUs = kPicosecondsPerMicrosecond;
constexpr Picoseconds kMs = kPicosecondsPerMillisecond;
constexpr uint16_t kQuietPort = 0x80;  // nothing claims it: a plain 1 us touch
constexpr uint16_t kCardPort = 0x220;

MachineProfile WithoutCard() {
  MachineProfile profile;
  profile.card_fitted = false;
  return profile;
}

// One turn as the host saw it.
struct Turn {
  Picoseconds time;
  uint32_t reasons;
  bool inside_handler;  // the test's handler was running
  bool in_service;      // the machine said a handler or device service was running
};

bool g_in_handler = false;

// A long handler (300 port reads, each a touch of its own) so that retraces and
// audio blocks often fall due while it runs.
void BusyHandler() {
  g_in_handler = true;
  for (int i = 0; i < 300; ++i) pc::PortRead8(kQuietPort);
  pc::PortWrite8(Pic::kCommandPort, Pic::kNonSpecificEoi);
  g_in_handler = false;
}

void ProgramTimer(uint16_t divisor) {
  pc::PortWrite8(Pit::kCommandPort, 0x36);
  pc::PortWrite8(Pit::kChannel0Port, static_cast<uint8_t>(divisor));
  pc::PortWrite8(Pit::kChannel0Port, static_cast<uint8_t>(divisor >> 8));
}

// The card's active-voice register, written the way a driver does.
void SetActiveVoices(uint8_t voices) {
  pc::PortWrite8(kCardPort + Gf1::kRegisterSelectOffset,
                 static_cast<uint8_t>(Gf1GlobalRegister::kActiveVoices));
  pc::PortWrite8(kCardPort + Gf1::kDataHighOffset, static_cast<uint8_t>(voices - 1));
}

class HostTurnTest : public ::testing::Test {
 protected:
  explicit HostTurnTest(const MachineProfile& profile = {}) : machine_(profile), scope_(machine_) {
    g_in_handler = false;
  }
  // A host that records its turns and takes what waits for it, as a real one does.
  void InstallRecordingTurn() {
    machine_.SetHostTurn([this](uint32_t reasons) {
      turns_.push_back({machine_.Now(), reasons, g_in_handler, machine_.InService()});
      while (std::unique_ptr<Frame> frame = machine_.Vga().TakeFrame()) {
        frame_times_.push_back(frame->time);
        machine_.Vga().GiveBack(std::move(frame));
      }
      if (Gf1* card = machine_.Gf1()) {
        card->RenderUpTo(machine_.Now());
        audio_.clear();
        audio_counts_.push_back(card->TakeOutput(audio_));
      }
    });
  }
  void PollUntil(Picoseconds end) {
    while (machine_.Now() < end) pc::PortRead8(kQuietPort);
  }

  Machine machine_;
  MachineScope scope_;
  std::vector<Turn> turns_;
  std::vector<Picoseconds> frame_times_;
  std::vector<int16_t> audio_;
  std::vector<size_t> audio_counts_;
};

class HostTurnWithoutCardTest : public HostTurnTest {
 protected:
  HostTurnWithoutCardTest() : HostTurnTest(WithoutCard()) {}
};

TEST_F(HostTurnTest, IsNeverTakenInsideAnInterruptHandlerOrADeviceService) {
  machine_.SetVector(kTimerVector, &BusyHandler);
  ProgramTimer(1193);  // 1 kHz: the handler fills 30 % of the time
  machine_.Vga().SetComposing(true);
  InstallRecordingTurn();
  std::vector<uint8_t> row(1000, 7);
  // The main flow's kinds of touch: ports, progressive copies, delays.
  while (machine_.Now() < 200 * kMs) {
    pc::PortRead8(kQuietPort);
    pc::VideoCopy(0, row.data(), static_cast<uint32_t>(row.size()));
    pc::DosDelay(3);
  }
  uint32_t reasons_seen = 0;
  for (const Turn& turn : turns_) {
    EXPECT_FALSE(turn.inside_handler) << turn.time;
    EXPECT_FALSE(turn.in_service) << turn.time;
    reasons_seen |= turn.reasons;
  }
  EXPECT_EQ(reasons_seen, kTurnRetrace | kTurnAudioBlock);
  // 14 retraces and 17 audio blocks fall in 200 ms; some turns serve both.
  EXPECT_GE(turns_.size(), 17u);
  EXPECT_EQ(frame_times_.size(), static_cast<size_t>(Vga::LineAt(machine_.Now()) / kLinesPerFrame));
}

TEST_F(HostTurnWithoutCardTest, ComesDueAtEachRetraceAndIsTakenAtTheEndOfTheNextTouch) {
  machine_.Vga().SetComposing(true);
  InstallRecordingTurn();
  PollUntil(100 * kMs);
  const size_t retraces = static_cast<size_t>(Vga::LineAt(machine_.Now()) / kLinesPerFrame);
  ASSERT_EQ(turns_.size(), retraces);
  ASSERT_EQ(frame_times_.size(), retraces);
  for (size_t k = 0; k < retraces; ++k) {
    const Picoseconds retrace = Vga::LineStart(k * kLinesPerFrame + kRetraceStartLine);
    EXPECT_EQ(turns_[k].reasons, kTurnRetrace);
    EXPECT_EQ(frame_times_[k], retrace);
    // The retrace fell inside a 1 us read; the turn followed that read.
    EXPECT_GE(turns_[k].time, retrace);
    EXPECT_LE(turns_[k].time, retrace + kUs);
  }
}

TEST_F(HostTurnTest, InTextModeWithoutFramesTheCardsBlocksBringItAtAnyRate) {
  InstallRecordingTurn();
  PollUntil(30 * kMs);
  // At 28 voices (22050 Hz) mid-block: the block's end moves with the new spacing.
  SetActiveVoices(28);
  PollUntil(120 * kMs);
  ASSERT_GE(turns_.size(), 5u);
  for (size_t k = 0; k < turns_.size(); ++k) {
    EXPECT_EQ(turns_[k].reasons, kTurnAudioBlock) << k;
    // Taken within the 1 us read in which the block's last frame fell due.
    EXPECT_EQ(audio_counts_[k], Gf1::kOutputBlockFrames) << k;
  }
  const Picoseconds first_block = EventTime(Gf1::kOutputBlockFrames - 1, 14, kGf1RateNumeratorHz);
  EXPECT_GE(turns_[0].time, first_block);
  EXPECT_LE(turns_[0].time, first_block + kUs);
  const Picoseconds last_gap = turns_.back().time - turns_[turns_.size() - 2].time;
  EXPECT_NEAR(static_cast<double>(last_gap), 512.0 / 22050 * kPicosecondsPerSecond, kUs);
}

TEST_F(HostTurnWithoutCardTest, TheTimeLimitBringsATurnAndThenEndsEveryTouchUntilLifted) {
  InstallRecordingTurn();
  machine_.SetTimeLimit(2 * kMs);
  EXPECT_THROW(PollUntil(kNever), TimeLimitReached);
  ASSERT_EQ(turns_.size(), 1u);
  EXPECT_EQ(turns_[0].reasons, kTurnTimeLimit);
  EXPECT_GE(turns_[0].time, 2 * kMs);
  EXPECT_LE(turns_[0].time, 2 * kMs + kUs);
  // The host had its turn first; every later touch ends the same way.
  EXPECT_THROW(pc::PortRead8(kQuietPort), TimeLimitReached);
  machine_.SetTimeLimit(kNever);
  const size_t turns_before = turns_.size();
  EXPECT_NO_THROW(PollUntil(machine_.Now() + kMs));
  EXPECT_EQ(turns_.size(), turns_before);
}

TEST_F(HostTurnTest, AStopThrownFromTheTurnUnwindsTheMainFlowWithTheHandlerDone) {
  machine_.SetVector(kTimerVector, &BusyHandler);
  ProgramTimer(1193);
  struct Stop {};
  machine_.SetHostTurn([](uint32_t) { throw Stop{}; });
  EXPECT_THROW(PollUntil(kNever), Stop);
  EXPECT_FALSE(g_in_handler);
  EXPECT_FALSE(machine_.InService());
  // The machine goes on as before: interrupts are still taken.
  machine_.SetHostTurn(nullptr);
  const uint64_t taken = machine_.TimerInterruptsTaken();
  PollUntil(machine_.Now() + 5 * kMs);
  EXPECT_GE(machine_.TimerInterruptsTaken(), taken + 4);
}

}  // namespace
}  // namespace platform
