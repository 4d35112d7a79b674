/*
 * Checks the card driver by the port traffic it causes: each driver test starts a trace, calls the
 * driver, and compares what was recorded with accesses written out by hand. Traces are reduced to
 * port, width, direction and written value, or decoded into register writes where only voice,
 * register and value matter. The start-up sequence serves two tests, once for its content and once
 * for its length, which shows that no timer interrupt got in before its end. The remaining tests
 * check the address split and the frequency and volume tables by value, including what they give
 * outside their ranges.
 */
#include "player/gus/gus.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/pc.h"
#include "player/gus/tables.h"
#include "player/song/song.h"
#include "tests/player/card_trace.h"
#include "tests/player/machine_fixture.h"

namespace player_test {
namespace {

using platform::PortAccess;
using platform::PortDirection;

// A port access without its time; reads compare without their value, which
// depends on whatever answers at the port.
struct Access {
  uint16_t port;
  uint8_t width;
  PortDirection direction;
  uint16_t value;
  bool operator==(const Access&) const = default;
};

// Reads get the value 0 here, the same as R8 and R16 give, so the defaulted comparison works on
// whole sequences.
std::vector<Access> Accesses(const std::vector<PortAccess>& trace) {
  std::vector<Access> out;
  for (const PortAccess& a : trace) {
    out.push_back(
        {a.port, a.width_bits, a.direction, a.direction == PortDirection::kRead ? uint16_t{0} : a.value});
  }
  return out;
}

Access W8(uint16_t port, uint16_t value) { return {port, 8, PortDirection::kWrite, value}; }
Access W16(uint16_t port, uint16_t value) { return {port, 16, PortDirection::kWrite, value}; }
Access R8(uint16_t port) { return {port, 8, PortDirection::kRead, 0}; }
Access R16(uint16_t port) { return {port, 16, PortDirection::kRead, 0}; }

void AppendAll(std::vector<Access>& to, const std::vector<Access>& what) {
  to.insert(to.end(), what.begin(), what.end());
}

// The card's start-up sequence at base 0x220, written out access by access.
std::vector<Access> ExpectedInitSequence() {
  std::vector<Access> s;
  // An 8-bit register write is two accesses: the register number to 0x323, then the data to 0x325.
  // 16-bit data goes to 0x324 instead.
  auto reg8 = [&](uint8_t reg, uint8_t value) { AppendAll(s, {W8(0x323, reg), W8(0x325, value)}); };
  // The delay is made of six reads of the base port, so it shows up in the trace and must be
  // expected like any other access.
  auto delay = [&] {
    for (int i = 0; i < 6; ++i) s.push_back(R8(0x220));
  };
  auto clear_interrupts = [&] {
    AppendAll(s, {W8(0x323, 0x41), R8(0x325), W8(0x323, 0x49), R8(0x325), W8(0x323, 0x8F), R8(0x325)});
  };
  s.push_back(W8(0x220, 3));
  reg8(0x4C, 0);
  delay();
  reg8(0x4C, 1);
  delay();
  reg8(0x41, 0);
  reg8(0x45, 0);
  reg8(0x49, 0);
  reg8(0x0E, 0xCD);
  s.push_back(R8(0x226));
  clear_interrupts();
  // All 32 voices are stopped, from 31 down, whereas the loop further on sets the volume of voices
  // 0 to 13 only, counting up.
  for (int voice = 31; voice >= 0; --voice) {
    s.push_back(W8(0x322, static_cast<uint16_t>(voice)));
    reg8(0x00, 3);
    reg8(0x0D, 3);
  }
  clear_interrupts();
  reg8(0x4C, 3);
  for (int voice = 0; voice <= 13; ++voice) {
    s.push_back(W8(0x322, static_cast<uint16_t>(voice)));
    reg8(0x06, 0x3F);
    // 0x4E20 is the floor of the volume table, VolumeTable[0], so these voices start at the
    // quietest entry.
    AppendAll(s, {W8(0x323, 0x09), W16(0x324, 0x4E20)});
  }
  s.push_back(W8(0x220, 0));
  return s;
}

using GusDriver = MachineFixture;

TEST_F(GusDriver, InitGusMakesTheCardsStartUpSequence) {
  StartTrace();
  InitGus();
  EXPECT_EQ(Accesses(trace()), ExpectedInitSequence());
}

// Trace length at the first timer interrupt, -1 before it.
long long trace_length_at_interrupt = -1;
const std::vector<PortAccess>* traced = nullptr;

// Keeps the trace length at the first interrupt only. The length is taken before the acknowledging
// write, so the handler's own access can't add to it. Without that end of interrupt the controller
// would deliver no further timer interrupts.
void RecordInterrupt() {
  if (traced != nullptr && trace_length_at_interrupt < 0) {
    trace_length_at_interrupt = static_cast<long long>(traced->size());
  }
  pc::PortWrite8(0x20, 0x20);
}

TEST_F(GusDriver, InitGusKeepsTheTimerInterruptOutUntilItIsDone) {
  // A timer running every 10 counts (about 8 us) falls due many times inside
  // the sequence; each is held back until the sequence has ended.
  pc::SetInterruptVector(8, &RecordInterrupt);
  // The divisor goes in low byte first: 10, then 0.
  pc::PortWrite8(0x43, 0x36);
  pc::PortWrite8(0x40, 10);
  pc::PortWrite8(0x40, 0);
  traced = nullptr;
  pc::DosDelay(60);  // the new divisor takes over when the old count has run out
  trace_length_at_interrupt = -1;
  traced = &trace();
  StartTrace();
  InitGus();
  traced = nullptr;
  // An interrupt taken partway through would have recorded a shorter length, and none at all would
  // leave -1.
  EXPECT_EQ(trace_length_at_interrupt, static_cast<long long>(ExpectedInitSequence().size()));
}

TEST_F(GusDriver, EveryPortFollowsGusPort) {
  GusPort = 0x240;
  StartTrace();
  InitGus();
  for (const PortAccess& a : trace()) {
    const int offset = a.port - 0x240;
    // The offsets are those of the expected sequence: 0x220 and 0x226 give 0x000 and 0x006, and
    // 0x322 to 0x325 give 0x102 to 0x105. A port fixed at its 0x220 place, such as 0x323, would
    // give 0xE3 and fail.
    EXPECT_TRUE(offset == 0x000 || offset == 0x006 || (offset >= 0x102 && offset <= 0x105))
        << std::hex << a.port;
  }
}

TEST_F(GusDriver, SilenceVoicesStopsTheSongsVoicesFromTheLastDown) {
  ChannelCount = 4;
  StartTrace();
  SilenceVoices();
  std::vector<Access> expected;
  for (uint16_t voice : {3, 2, 1, 0}) {
    AppendAll(expected, {W8(0x322, voice), W8(0x323, 0x00), W8(0x325, 3), W8(0x323, 0x0D), W8(0x325, 3)});
  }
  EXPECT_EQ(Accesses(trace()), expected);
}

TEST_F(GusDriver, SilenceVoicesWithEightChannelsReachesVoiceSeven) {
  ChannelCount = 8;
  StartTrace();
  SilenceVoices();
  const CardTrace card = DecodeCardTrace(trace());
  // Two writes, registers 0x00 and 0x0D, for each of eight voices.
  ASSERT_EQ(card.writes.size(), 16u);
  EXPECT_EQ(card.writes.front(), (RegisterWrite{7, 0x00, 3}));
  EXPECT_EQ(card.writes.back(), (RegisterWrite{0, 0x0D, 3}));
}

// The address is sent in two parts: 0x2345, the low 16 bits, through register 0x43, and 0x01, the
// bits above them, through 0x44. The byte itself then goes to 0x327.
TEST_F(GusDriver, WriteDramByteCarriesItsOwnAddress) {
  StartTrace();
  WriteDramByte(0x12345, 0xA5);
  EXPECT_EQ(Accesses(trace()), (std::vector<Access>{W8(0x323, 0x43), W16(0x324, 0x2345), W8(0x323, 0x44),
                                                    W8(0x325, 0x01), W8(0x327, 0xA5)}));
}

TEST_F(GusDriver, RegisterAccessesSelectThenTransfer) {
  StartTrace();
  SelectVoice(9);
  WriteRegister16(GusRegister::kRampStart, 0xD900);
  ReadRegister16(GusRegister::kReadCurrentAddressHigh);
  ReadRegister8(GusRegister::kIrqSource);
  GusDelay();
  SetVoicePan(5, 15);
  SetMixerControl(1);
  std::vector<Access> expected{W8(0x322, 9), W8(0x323, 0x07), W16(0x324, 0xD900), W8(0x323, 0x8A),
                               R16(0x324),   W8(0x323, 0x8F), R8(0x325)};
  for (int i = 0; i < 6; ++i) expected.push_back(R8(0x220));
  AppendAll(expected, {W8(0x322, 5), W8(0x323, 0x0C), W8(0x325, 15), W8(0x220, 1)});
  EXPECT_EQ(Accesses(trace()), expected);
}

// The split falls at bit 7. 0x12345 shifted right by 7 is 0x0246, and its low seven bits, 0x45,
// shifted left by 9 are 0x8A00.
TEST(VoiceAddress, SplitsIntoHighAndLowParts) {
  EXPECT_EQ(AddressHighPart(0x12345), 0x0246);
  EXPECT_EQ(AddressLowPart(0x12345), 0x8A00);
  EXPECT_EQ(AddressHighPart(0xFFFFF), 0x1FFF);
  EXPECT_EQ(AddressLowPart(0xFFFFF), 0xFE00);
}

// 0x0007F and 0x00080 lie on the two sides of the split, so a bit lost or carried wrongly between
// the parts would show.
TEST(VoiceAddress, ReadsBackFromItsPartsPastTheFraction) {
  for (uint32_t address : {0x00000u, 0x0007Fu, 0x00080u, 0x12345u, 0xFFFFFu}) {
    EXPECT_EQ(AddressOfParts(AddressHighPart(address), AddressLowPart(address)), address) << address;
  }
  // A running voice reads back with a fraction below bit 9 and nothing above bit 12 that counts.
  EXPECT_EQ(AddressOfParts(0xE246, 0x8BFF), 0x12345u);
}

struct FrequencyCase {
  uint32_t period;
  uint16_t value;
};

TEST_F(GusDriver, FrequencyTableByPeriod) {
  InitGus();
  // Periods 428 and 310 sit close to the rounding limit on opposite sides, so a change to the
  // rounding rule would move one of them.
  const FrequencyCase cases[] = {
      {108, 771}, {214, 389},  {428, 194},                            // 428: remainder 2100, rounded down
      {310, 269},                                                     // remainder 2200, rounded up
      {856, 97},  {907, 92},   {908, 92},  {0, 0}, {1, 0}, {107, 0},  // below the table: a frozen voice
      {909, 92},  {65535, 92},                                        // beyond it: the lowest pitch held
  };
  for (const FrequencyCase& c : cases) EXPECT_EQ(FrequencyTable[c.period], c.value) << "period " << c.period;
}

TEST_F(GusDriver, FrequencyTableFallsAsThePeriodRises) {
  InitGus();
  // Starts one above the lowest tabled period, since the entry below that period reads 0 and would
  // break the comparison. Equal neighbours are allowed: 907 and 908 both give 92.
  for (uint32_t p = kLowestTabledPeriod + 1; p <= kHighestTabledPeriod; ++p) {
    EXPECT_LE(FrequencyTable[p], FrequencyTable[p - 1]) << "period " << p;
  }
}

// The explicit reset is needed because an earlier test in the same process may have built the
// table; after InitGus this entry is 194.
TEST(FrequencyTableBeforeInit, IsEmpty) {
  ResetGusDriver();
  EXPECT_EQ(FrequencyTable[428], 0);
}

TEST(VolumeTable, RisesFromTheFloorToTheLoudestEntry) {
  EXPECT_EQ(VolumeTable[0], 0x4E20);
  EXPECT_EQ(VolumeTable[32], 0xD1A0);
  EXPECT_EQ(VolumeTable[47], 0xD890);
  EXPECT_EQ(VolumeTable[63], 0xDF80);
  // Strictly rising, so no two of the 64 volumes share an entry.
  for (uint32_t i = 1; i < 64; ++i) EXPECT_GT(VolumeTable[i], VolumeTable[i - 1]) << i;
  EXPECT_EQ(VolumeTable[64], 0xDF80);  // past the table: the loudest entry, never a stray read
}

}  // namespace
}  // namespace player_test
