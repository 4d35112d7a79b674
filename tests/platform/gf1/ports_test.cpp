// The card's ports and registers as a driver sees them: read-back, reset,
// active voices, sample memory, interrupt flags, and a missing card.
#include <gtest/gtest.h>

#include <vector>

#include "card_driver.h"

namespace platform::gf1_test {
namespace {

// Checks registers, sample memory and interrupt flags from the outside. Each test builds its own
// CardDriver, so no card state passes from one test to the next. A register access first writes
// the number to base + 0x103 and then moves data through base + 0x104 or 0x105; voice registers
// act on the voice last written to base + 0x102. With no card fitted the same driver calls must
// still complete, and reads then give all ones.
TEST(Gf1Ports, NoCardFittedLeavesItsPortsUnanswered) {
  MachineProfile profile = FreePorts();
  profile.card_fitted = false;
  CardDriver card(profile);
  EXPECT_EQ(card.machine.Gf1(), nullptr);
  card.Start();
  card.Poke(0x100, 0x12);
  EXPECT_EQ(card.Read8(kRead | kPan), 0xFF);
  EXPECT_EQ(card.Read16(kRead | kVolume), 0xFFFF);
  EXPECT_EQ(card.Peek(0x100), 0xFF);
  EXPECT_EQ(card.machine.PortRead8(0x226), 0xFF);
}

TEST(Gf1Ports, CardAnswersAtItsOwnBasePortOnly) {
  MachineProfile profile = FreePorts();
  profile.card_base_port = 0x240;
  CardDriver card(profile);
  card.SelectVoice(2);
  card.Write8(kPan, 11);
  EXPECT_EQ(card.Read8(kRead | kPan), 11);
  EXPECT_EQ(card.machine.PortRead8(0x220 + 0x105), 0xFF);
  EXPECT_EQ(card.machine.PortRead8(0x240 + 0x102), 2);  // voice select reads back
}

// Expected values are given as words because an 8-bit register shows up in the high byte: pan
// written as 0x1B keeps 0x0B and reads as 0x0B00 over 16 bits, 0x0B over 8.
struct ReadBackCase {
  const char* name;
  uint8_t reg;
  bool word;  // written and read as 16 bits
  uint16_t written;
  uint16_t read;  // 16-bit read under reg + 0x80
};

TEST(Gf1Ports, VoiceRegistersReadBackUnderTheirNumberPlus0x80) {
  const ReadBackCase cases[] = {
      {"voice control", kVoiceControl, false, 0x0B, 0x0B00},
      {"frequency keeps bit 0", kFrequency, true, 0x1235, 0x1235},
      {"loop start high has 13 bits", kLoopStartHigh, true, 0xFFFF, 0x1FFF},
      {"loop start low", kLoopStartLow, true, 0x8A01, 0x8A01},
      {"end high", kEndHigh, true, 0x0246, 0x0246},
      {"end low", kEndLow, true, 0xFE00, 0xFE00},
      {"ramp rate", kRampRate, false, 0x3F, 0x3F00},
      {"ramp start takes the high byte of a word", kRampStart, true, 0x4E20, 0x4E00},
      {"ramp end", kRampEnd, true, 0xDF80, 0xDF00},
      {"volume drops bit 0", kVolume, true, 0x4E21, 0x4E20},
      {"current address high", kAddressHigh, true, 0x1246, 0x1246},
      {"current address low", kAddressLow, true, 0x8A00, 0x8A00},
      {"pan has 4 bits", kPan, false, 0x1B, 0x0B00},
      {"ramp control", kRampControl, false, 0x43, 0x4300},
  };
  CardDriver card;
  card.Start();
  for (const ReadBackCase& c : cases) {
    SCOPED_TRACE(c.name);
    card.SelectVoice(5);
    if (c.word) {
      card.Write16(c.reg, c.written);
    } else {
      card.Write8(c.reg, static_cast<uint8_t>(c.written));
    }
    EXPECT_EQ(card.Read16(kRead | c.reg), c.read);
    EXPECT_EQ(card.Read8(kRead | c.reg), c.read >> 8);
    card.SelectVoice(6);  // the neighbour is untouched
    // Voice 6 still holds its state after Start, so a new case needs an expected value that
    // differs from that state; 0x0B00 for voice control does, as Start left 0x03 there.
    EXPECT_NE(card.Read16(kRead | c.reg), c.read);
  }
}

TEST(Gf1Ports, ByteWritesToDataLowThenHighMakeOneWordWrite) {
  CardDriver card;
  card.SelectVoice(1);
  card.machine.PortWrite8(card.base + 0x103, kFrequency);
  card.machine.PortWrite8(card.base + 0x104, 0x34);
  EXPECT_EQ(card.Read16(kRead | kFrequency), 0);  // only latched so far
  // Read16 left 0x81 in the register select, so the frequency register must be chosen again. The
  // low byte 0x34 latched earlier has to survive both that read and the new select.
  card.machine.PortWrite8(card.base + 0x103, kFrequency);
  card.machine.PortWrite8(card.base + 0x105, 0x12);
  EXPECT_EQ(card.Read16(kRead | kFrequency), 0x1234);
}

// Bits 1 and 2 are taken only if bit 0 was already set before the write: after a 0, a 7 reads back
// as 1, while 0, 1, 7 gives 7. Writing 0 clears the enables again.
TEST(Gf1Ports, ResetRegisterTakesTheEnablesOnlyOnceRunning) {
  struct Case {
    std::vector<uint8_t> writes;
    uint8_t read;
  };
  const Case cases[] = {{{0, 7}, 1}, {{0, 3}, 1}, {{0, 1, 3}, 3}, {{0, 1, 7}, 7}, {{0, 1, 3, 0}, 0}};
  for (const Case& c : cases) {
    CardDriver card;
    for (uint8_t value : c.writes) card.Write8(kReset, value);
    EXPECT_EQ(card.Read8(kReset), c.read)
        << "after " << c.writes.size() << " writes ending " << int{c.writes.back()};
  }
}

TEST(Gf1Ports, ResetStopsEveryVoiceAndKeepsTheMemory) {
  CardDriver card;
  card.Start();
  card.Poke(0x1234, 0x66);
  // 0xDF makes 32 voices active, so voice 20 is among them. Volume 0xC000 and pan 3 differ from
  // the reset values 0 and 7, so the checks below can tell whether the reset took effect.
  card.Write8(kActiveVoices, 0xDF);
  card.Play(20, {.start = Pos(0x1000), .loop = Pos(0x1000), .end = Pos(0x2000), .volume = 0xC000, .pan = 3});
  card.Write8(kRampControl, kRampUp);
  card.Write8(kReset, 0);
  EXPECT_EQ(card.Read8(kRead | kVoiceControl), kControlStopped);
  EXPECT_EQ(card.Read8(kRead | kRampControl), kControlStopped);
  EXPECT_EQ(card.Read16(kRead | kVolume), 0);
  EXPECT_EQ(card.Read8(kRead | kPan), 7);
  EXPECT_EQ(card.Read8(kRead | kActiveVoices), 0xED);
  EXPECT_EQ(card.Peek(0x1234), 0x66);
}

TEST(Gf1Ports, ActiveVoicesSetTheOutputRate) {
  struct Case {
    uint8_t written;
    uint8_t read;
    uint32_t voices;
    uint32_t hz;
  };
  CardDriver card;
  EXPECT_EQ(card.Card().ActiveVoices(), 14u);
  for (const Case& c : {Case{0xCD, 0xED, 14, 44100}, Case{0xDF, 0xFF, 32, 19293}, Case{0xDB, 0xFB, 28, 22050},
                        Case{0xC3, 0xED, 14, 44100}, Case{0x0F, 0xEF, 16, 38587}}) {
    // The low five bits hold the count less one, with a floor of 14 voices, and the top three read
    // as ones: 0xC3 asks for 4 voices and reads 0xED. The rate is cut to whole hertz, as 617400 /
    // 16 = 38587.5 gives 38587.
    card.Write8(kActiveVoices, c.written);
    EXPECT_EQ(card.Read8(kRead | kActiveVoices), c.read);
    EXPECT_EQ(card.Card().ActiveVoices(), c.voices);
    EXPECT_EQ(card.Card().OutputRateHz(), c.hz);
  }
}

TEST(Gf1Ports, DramAddressTakesTwentyBitsWithoutAutoIncrement) {
  CardDriver card;
  card.Write16(kDramLow, 0x2345);
  card.Write8(kDramHigh, 0xF1);  // only the low nibble counts
  card.machine.PortWrite8(card.base + 0x107, 0xAB);
  card.machine.PortWrite8(card.base + 0x107, 0xCD);  // same address again
  EXPECT_EQ(card.Peek(0x12345), 0xCD);
  EXPECT_EQ(card.Peek(0x12346), 0);
}

TEST(Gf1Ports, WaveInterruptIsFlaggedAndClearedByTheSourceRead) {
  CardDriver card;
  card.Start();
  EXPECT_EQ(card.Read8(kIrqSource), 0xE0);
  card.Play(
      9, {.start = Pos(0x100), .loop = Pos(0x100), .end = Pos(0x102), .mode = kRunOnce | kControlIrqEnable});
  // At the default frequency the voice moves one byte a frame, so two frames take it from 0x100 to
  // its end at 0x102.
  card.RunFrames(2);
  EXPECT_EQ(card.Read8(kRead | kVoiceControl), kControlIrqPending | kControlIrqEnable | kControlStopped);
  // The status port has to be read before the source register, whose read clears the pending flag.
  EXPECT_EQ(card.machine.PortRead8(card.base + 0x006), kIrqStatusWave);
  EXPECT_EQ(card.Read8(kIrqSource), kIrqSourceAlwaysSet | kIrqSourceNoRamp | 9);
  EXPECT_EQ(card.Read8(kIrqSource), 0xE0);
  EXPECT_EQ(card.machine.PortRead8(card.base + 0x006), 0);
  EXPECT_EQ(card.Read8(kRead | kVoiceControl), kControlIrqEnable | kControlStopped);
}

TEST(Gf1Ports, ControlWriteSetsPendingOnlyWithTheEnable) {
  CardDriver card;
  card.Write8(kRampControl, kControlIrqPending | kControlIrqEnable | kStop);
  EXPECT_EQ(card.Read8(kRead | kRampControl), kControlIrqPending | kControlIrqEnable | kStop);
  EXPECT_EQ(card.machine.PortRead8(card.base + 0x006), kIrqStatusRamp);
  // Without the enable bit the pending bit is dropped, so the value reads back as 0x03.
  card.Write8(kRampControl, kControlIrqPending | kStop);
  EXPECT_EQ(card.Read8(kRead | kRampControl), kStop);
}

}  // namespace
}  // namespace platform::gf1_test
