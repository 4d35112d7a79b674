// The row step: the walk through the order list (end of song, restart,
// breaks and jumps) and the decoding of one cell into its channel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/engine/effects.h"
#include "player/gus/gus.h"
#include "player/gus/tables.h"
#include "player/player.h"
#include "player/song/song.h"
#include "tests/player/engine/engine_fixture.h"

namespace engine_test {
namespace {

// Drives ProcessRow by hand, with no timer interrupts, and checks the song position and channel
// state it leaves. A test loads a score, may overwrite cells, instruments or channel fields, then
// steps rows and compares. SongPosition, PatternStore, InstrumentTable and Channels are globals,
// so tables of cases call ResetEngine before each case and set channel fields after it. The
// helpers work back from counters that already stand one past the row and order just read.
class RowStep : public EngineFixture {
 protected:
  // Runs row steps until count pattern changes have happened; returns the
  // order-list entry each one started.
  std::vector<int> OrdersPlayed(int count) {
    std::vector<int> orders;
    while (static_cast<int>(orders.size()) < count) {
      // Sampled before the step, because afterwards RowCounter has already moved on. A value of 64
      // means the pattern is used up, so the coming step takes the next order-list entry and
      // leaves the order counter one past it.
      const bool changes = SongPosition.RowCounter >= 64;
      ProcessRow();
      if (changes) orders.push_back(GetOrderCounter() - 1);
    }
    return orders;
  }
  // The pattern and row the last row step read, from where it left RowPointer.
  int PatternRead() const {
    // RowPointer stands one row past the row read. With 4 channels a row is 16 bytes and a pattern
    // 1024, so after row 0 of pattern 1 the pointer is 1040, and (1040 - 16) / 1024 gives 1.
    return static_cast<int>((SongPosition.RowPointer - RowBytes()) / (64 * RowBytes()));
  }
  int RowRead() const { return static_cast<int>((SongPosition.RowPointer - RowBytes()) / RowBytes() % 64); }
  static uint32_t RowBytes() { return ChannelCount * 4u; }

  // Writes one cell's bytes straight into the pattern store (for cells no score can hold).
  static void SetCell(int pattern, int row, int channel, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    // The offset depends on ChannelCount, so call this after Load. A failed bounds check returns
    // from this helper only; the test itself carries on.
    const uint32_t at = (static_cast<uint32_t>(pattern) * 64 + row) * RowBytes() + channel * 4u;
    ASSERT_LE(at + 4, PatternStoreBytes);
    PatternStore[at] = b0;
    PatternStore[at + 1] = b1;
    PatternStore[at + 2] = b2;
    PatternStore[at + 3] = b3;
  }
};

std::string ThreeOrderSong(const std::string& header) {
  return header + R"(
order 0 1 2
pattern 0
pattern 1
pattern 2
)";
}

struct SongEndCase {
  const char* name;
  std::string header;
  std::vector<int> orders;
};

TEST_F(RowStep, EndOfSongContinuesAtTheRestartPosition) {
  // The restart values 119 and 120 are the two sides of a limit: 119 is kept even though the song
  // has 3 entries, while 120 and above become 0. After entry 119 the counter is 120, past the
  // song's end, so 119 comes round again.
  const SongEndCase cases[] = {
      {"restart 1", "restart 1", {0, 1, 2, 1, 2, 1}},
      {"restart 0x7F restarts at 0", "restart 127", {0, 1, 2, 0, 1, 2}},
      {"restart 0x78 restarts at 0", "restart 120", {0, 1, 2, 0, 1}},
      // Beyond the song: that entry plays, and the next change wraps back to it.
      {"restart 0x77 beyond the song", "restart 119", {0, 1, 2, 119, 119, 119}},
      // A header claiming 200 entries plays the 128 the order list holds.
      {"song length 200", "songlength 200", {0, 1, 2, 3}},
  };
  for (const SongEndCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetEngine();
    Load(ThreeOrderSong(c.header));
    EXPECT_EQ(OrdersPlayed(static_cast<int>(c.orders.size())), c.orders);
  }
}

TEST_F(RowStep, SongLengthAbove128WrapsAfterTheLastOrderListEntry) {
  Load(ThreeOrderSong("songlength 200\nrestart 2"));
  // 131 changes cover entries 0 to 127, then 2, 3 and 4 after the wrap to the restart position.
  const std::vector<int> orders = OrdersPlayed(131);
  EXPECT_EQ(orders[127], 127);
  EXPECT_EQ(orders[128], 2);
  EXPECT_EQ(orders[129], 3);
  EXPECT_EQ(PatternRead(), 0);  // OrderList[3] is 0 in a three-entry song
}

TEST_F(RowStep, CountersBeforeTheFirstRowAndAfterEachRow) {
  Load(ThreeOrderSong(""));
  EXPECT_EQ(GetOrderCounter(), 0);
  // A row counter of 64 makes the very first step a pattern change. CurrentRow is the counter less
  // one, hence 63, while CurrentOrder reads 0 for an order counter of 0 as well as of 1.
  EXPECT_EQ(GetRowCounter(), 64);
  EXPECT_EQ(CurrentOrder(), 0);
  EXPECT_EQ(CurrentRow(), 63);
  ProcessRow();
  EXPECT_EQ(CurrentOrder(), 0);
  EXPECT_EQ(CurrentRow(), 0);
  // These steps read rows 1 to 63. Using up the pattern does not move the order by itself; that
  // waits for the next step.
  for (int i = 0; i < 63; ++i) ProcessRow();
  EXPECT_EQ(CurrentRow(), 63);
  EXPECT_EQ(GetRowCounter(), 64);
  ProcessRow();
  EXPECT_EQ(CurrentOrder(), 1);
  EXPECT_EQ(CurrentRow(), 0);
  EXPECT_EQ(SongPosition.TickCountdown, 6);
}

struct BreakCase {
  const char* name;
  const char* row;          // row 05 of pattern 0
  // A jump sets the order counter at once, and CurrentOrder is one less: B03 reads as 2 until the
  // next step plays entry 3. B00 has nothing to subtract from and reads as 0.
  int order_after_the_row;  // CurrentOrder for the rest of the row
  int next_order;
  int next_row;
};

TEST_F(RowStep, BreaksAndJumpsPickTheNextPatternAndRow) {
  // Break rows are tens times ten plus units, even for a units digit above 9: D1A is 10 + 10 = 20
  // and D5E is 50 + 14 = 64. The upper limits differ: D99 is held at row 63, but the 64 from D5E
  // starts at row 0. Jump and break are kept apart, so B05 and D10 combine in either channel
  // order.
  const BreakCase cases[] = {
      {"D32", "--- .. D32", 0, 1, 32},
      {"D1A reads its nibbles as tens and units: row 20", "--- .. D1A", 0, 1, 20},
      {"D64 and above go to row 63", "--- .. D99", 0, 1, 63},
      {"D5E (row 64) starts the pattern at row 0", "--- .. D5E", 0, 1, 0},
      {"D5F (row 65) starts the pattern at row 0", "--- .. D5F", 0, 1, 0},
      {"B03", "--- .. B03", 2, 3, 0},
      {"B05 with D10", "--- .. B05 | --- .. D10", 4, 5, 10},
      {"D10 with B05", "--- .. D10 | --- .. B05", 4, 5, 10},
      {"the highest channel's break wins", "--- .. D10 | --- .. D20", 0, 1, 20},
      {"the highest channel's jump wins", "--- .. B04 | --- .. B02", 1, 2, 0},
      {"a jump beyond the song restarts it", "--- .. B09", 8, 1, 0},
      {"B00 leaves the order counter at 0", "--- .. B00", 0, 0, 0},
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetEngine();
    Load(std::string("restart 1\norder 0 1 2 3 4 5\npattern 0\n05 ") + c.row +
         "\npattern 1\npattern 2\npattern 3\npattern 4\npattern 5\n");
    for (int i = 0; i <= 5; ++i) ProcessRow();
    // Only rows 0 to 5 have been read, but a break or jump puts the row counter at 64 to force a
    // pattern change on the next step. CurrentRow therefore reads 63, not 5.
    EXPECT_EQ(GetRowCounter(), 64);
    EXPECT_EQ(CurrentRow(), 63);
    EXPECT_EQ(CurrentOrder(), c.order_after_the_row);
    ProcessRow();
    EXPECT_EQ(CurrentOrder(), c.next_order);
    EXPECT_EQ(PatternRead(), c.next_order);
    EXPECT_EQ(RowRead(), c.next_row);
    EXPECT_EQ(GetRowCounter(), c.next_row + 1);
    // The break row is used once. Left set, it would also shift the start of the following
    // pattern.
    EXPECT_EQ(SongPosition.BreakRow, 0);
  }
}

TEST_F(RowStep, BreakInAnEightChannelModuleStartsAtItsRowOfTheNextPattern) {
  Load(R"(
signature 8CHN
order 0 1
pattern 0
00 --- .. D16
pattern 1
)");
  ProcessRow();
  ProcessRow();
  // Eight channels make 32-byte rows and 2048-byte patterns: 2048 for pattern 0, 512 for the 16
  // rows skipped and 32 for the row just read, 2592 in all.
  EXPECT_EQ(SongPosition.RowPointer, 1u * 8 * 256 + 16 * 32 + 32);
  EXPECT_EQ(GetRowCounter(), 17);
}

TEST_F(RowStep, ALoadForgetsAPendingBreakAndAStopKeepsIt) {
  const char* song = "order 0 1\npattern 0\n00 --- .. D20\npattern 1\n";
  Load(song);
  ProcessRow();
  StartMusic();
  StopMusic();
  ProcessRow();
  EXPECT_EQ(RowRead(), 20) << "a stopped song resumes where it stopped";

  ResetEngine();
  Load(song);
  ProcessRow();
  // The break to row 20 is still pending here, so this load has to clear it along with the order
  // and row counters.
  Load(song);
  ProcessRow();
  EXPECT_EQ(PatternRead(), 0);
  EXPECT_EQ(RowRead(), 0) << "the new song starts at its first row";
}

constexpr char kInstruments[] = R"(
order 0
instrument 1 "loud" wave=square length=4000 loop=0,64 volume=64 finetune=0
instrument 2 "soft" wave=saw length=200 volume=20 finetune=-1
instrument 3 "two-byte loop" wave=square length=100 loop=10,2 volume=30
pattern 0
)";

TEST_F(RowStep, InstrumentNumberLoadsTheSampleAndVolume) {
  Load(kInstruments);
  // The period is the low nibble of the first byte and the whole second byte. The instrument
  // number is split: its high nibble leads the first byte and its low nibble leads the third,
  // followed by the effect and its parameter.
  SetCell(0, 0, 0, 0x00, 0x00, 0x10, 0x00);  // instrument 1, no note
  SetCell(0, 0, 1, 0x00, 0x00, 0x20, 0x00);  // instrument 2, no note
  SetCell(0, 0, 2, 0x00, 0x00, 0x30, 0x00);  // instrument 3
  Channels[0].Period = 300;
  ProcessRow();
  const ChannelState& loud = Channels[0];
  EXPECT_EQ(loud.Instrument, 1);
  EXPECT_EQ(loud.VoiceInstrument, 0) << "only the voice phase gives the voice its bounds";
  EXPECT_EQ(loud.Volume, 63);  // default volume 64 plays at 63
  EXPECT_EQ(loud.TriggerState, kTriggerInstrument);
  EXPECT_EQ(loud.Period, 300);  // an instrument without a note leaves the period
  EXPECT_EQ(loud.SampleAddress, InstrumentTable[0].DramStart);
  EXPECT_EQ(loud.VoiceMode, kVoiceModeLooped);
  EXPECT_EQ(loud.EndOffset, 64);  // the loop's end
  EXPECT_EQ(loud.LoopOffset, 0);
  const ChannelState& soft = Channels[1];
  EXPECT_EQ(soft.Volume, 20);
  // Negative finetunes take the upper half of the 16 rows, so -1 is row 16 - 1 = 15.
  EXPECT_EQ(soft.FinetuneRow, 15);
  EXPECT_EQ(soft.VoiceMode, kVoiceModeOneShot);
  EXPECT_EQ(soft.EndOffset, 200);
  EXPECT_EQ(Channels[2].VoiceMode, kVoiceModeOneShot);  // a loop of 2 bytes is none
  EXPECT_EQ(Channels[2].EndOffset, 100);
}

TEST_F(RowStep, LoopOfThreeBytesLoopsAndALoopBeyondTheSampleKeepsItsLength) {
  Load(kInstruments);
  // Changing the table after the load works because the row step reads loop bounds from it when a
  // cell names the instrument. The end is start plus length, 10 + 3 = 13, but no further than the
  // sample's end: 150 + 60 is cut to 200.
  InstrumentTable[2].LoopLength = 3;
  InstrumentTable[1].LoopStart = 150;
  InstrumentTable[1].LoopLength = 60;  // ends at 210, beyond 200
  SetCell(0, 0, 0, 0x00, 0x00, 0x30, 0x00);
  SetCell(0, 0, 1, 0x00, 0x00, 0x20, 0x00);
  ProcessRow();
  EXPECT_EQ(Channels[0].VoiceMode, kVoiceModeLooped);
  EXPECT_EQ(Channels[0].EndOffset, 13);
  EXPECT_EQ(Channels[1].VoiceMode, kVoiceModeLooped);
  EXPECT_EQ(Channels[1].EndOffset, 200);
}

struct NoteCase {
  const char* name;
  uint8_t b0, b1, b2, b3;
  // The raw period picks a note, which is then read at the channel's finetune: 428 is note 12, and
  // row 15 holds 431 for it. This is set even when the note is not started, as with tone
  // portamento or a delay.
  uint16_t note_period;
  uint16_t period;  // the channel had 999 before the row
  uint16_t trigger;
  uint16_t volume;      // the channel had 40
  uint16_t instrument;  // the channel had instrument 2 (finetune -1)
};

TEST_F(RowStep, NoteDecodingTable) {
  const NoteCase cases[] = {
      // note without instrument: the channel's sample and volume, started again, at its finetune
      {"C-2 alone", 0x01, 0xAC, 0x00, 0x00, 431, 431, kTriggerNote, 40, 2},
      {"C-2 with instrument 1 (finetune 0)", 0x01, 0xAC, 0x10, 0x00, 428, 428, kTriggerNote, 63, 1},
      {"period 500 plays note 9", 0x01, 0xF4, 0x10, 0x00, 508, 508, kTriggerNote, 63, 1},
      {"period 1 plays note 35", 0x00, 0x01, 0x10, 0x00, 113, 113, kTriggerNote, 63, 1},
      {"period 113 plays note 35", 0x00, 0x71, 0x10, 0x00, 113, 113, kTriggerNote, 63, 1},
      {"period 900 is above the table: note 0", 0x03, 0x84, 0x10, 0x00, 856, 856, kTriggerNote, 63, 1},
      {"period 4095: note 0", 0x0F, 0xFF, 0x10, 0x00, 856, 856, kTriggerNote, 63, 1},
      {"tone portamento only sets the target", 0x01, 0xAC, 0x13, 0x05, 428, 999, kTriggerInstrument, 63, 1},
      {"5xy likewise", 0x01, 0xAC, 0x05, 0x01, 431, 999, kTriggerNone, 40, 2},
      {"ED3 withholds the note and withdraws the instrument's request", 0x01, 0xAC, 0x1E, 0xD3, 428, 999,
       kTriggerNone, 63, 1},
      {"ED0 plays its note at the row", 0x01, 0xAC, 0x1E, 0xD0, 428, 428, kTriggerNote, 63, 1},
      // the table has 31 instruments: a larger number names none
      {"instrument 0x20 is no instrument", 0x21, 0xAC, 0x00, 0x00, 431, 431, kTriggerNote, 40, 2},
      {"instrument 0xFF is no instrument", 0xF1, 0xAC, 0xF0, 0x00, 431, 431, kTriggerNote, 40, 2},
      {"instrument 31 without data loads", 0x10, 0x00, 0xF0, 0x00, 0, 999, kTriggerInstrument, 0, 31},
  };
  for (const NoteCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetEngine();
    Load(kInstruments);
    InstrumentTable[30] = Instrument{.DramStart = 9000};
    ChannelState& channel = Channels[0];
    // Setting Instrument does not load its finetune, so the matching row is set too. The period
    // 999 is no note's period, so finding it afterwards proves the row left the pitch alone.
    channel.Instrument = 2;
    channel.FinetuneRow = 15;
    channel.Period = 999;
    channel.Volume = 40;
    SetCell(0, 0, 0, c.b0, c.b1, c.b2, c.b3);
    ProcessRow();
    EXPECT_EQ(channel.NotePeriod, c.note_period);
    EXPECT_EQ(channel.Period, c.period);
    EXPECT_EQ(channel.TriggerState, c.trigger);
    EXPECT_EQ(channel.Volume, c.volume);
    EXPECT_EQ(channel.Instrument, c.instrument);
    // PreviousVolume keeps the volume from before the row, even where the instrument has just put
    // 63 or 0 in Volume.
    EXPECT_EQ(channel.PreviousVolume, 40);
    if (c.trigger == kTriggerNote) {
      EXPECT_EQ(channel.Frequency, FrequencyTable[c.period]);
      EXPECT_EQ(channel.VibratoPosition, 0);
    }
  }
}

TEST_F(RowStep, AfterAFifteenInstrumentLoadTheUpperNumbersNameNoInstrument) {
  Load(R"(
order 0
instrument 20 "earlier song" wave=square length=3000 loop=0,3000 volume=50
pattern 0
)");
  Load(R"(
signature none
order 0
instrument 15 "last" wave=saw length=200 volume=30
pattern 0
)");
  // The stale entry must still look playable, or the cases below would prove nothing: if number 20
  // were accepted, the channel would take volume 50 instead of keeping 40.
  ASSERT_EQ(InstrumentTable[19].SampleLength, 3000) << "the load leaves the upper entries alone";
  struct Case {
    const char* name;
    uint8_t b0, b2;  // C-2 with this instrument number
    uint16_t instrument, volume;
    uint32_t sample_address;  // the channel had 7
  };
  const Case cases[] = {
      {"instrument 15 loads (the song's only sample, at 0)", 0x01, 0xF0, 15, 30, 0},
      {"instrument 16 is none: the note plays the channel's sample", 0x11, 0x00, 1, 40, 7},
      {"instrument 20 likewise", 0x11, 0x40, 1, 40, 7},
      {"instrument 31 likewise", 0x11, 0xF0, 1, 40, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reset leaves the loaded module in place, so one load serves all the cases.
    ResetEngine();
    ChannelState& channel = Channels[0];
    channel.Instrument = 1;
    channel.SampleAddress = 7;
    channel.Volume = 40;
    SetCell(0, 0, 0, c.b0, 0xAC, c.b2, 0x00);
    ProcessRow();
    EXPECT_EQ(channel.Instrument, c.instrument);
    EXPECT_EQ(channel.Volume, c.volume);
    EXPECT_EQ(channel.SampleAddress, c.sample_address);
    EXPECT_EQ(channel.TriggerState, kTriggerNote);
  }
}

TEST_F(RowStep, EffectsFrom7UpTakeBackTheVibratoPitchButNotCutOrDelayOrLowerEffects) {
  struct Case {
    const char* row1;
    bool back_at_period;
  };
  // 6 and 7 are the two sides of the boundary: a vibrato with a volume slide
  // keeps its pitch, a tremolo takes it back.
  const Case cases[] = {{"--- .. ...", false}, {"--- .. C20", true},  {"--- .. 800", true},
                        {"--- .. 000", false}, {"--- .. 100", false}, {"--- .. 601", false},
                        {"--- .. 700", true},  {"--- .. EC5", false}, {"--- .. ED5", false},
                        {"--- .. E05", true},  {"--- .. F06", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row1);
    ResetEngine();
    Load(std::string(kInstruments) + "00 C-2 01 48F\n01 " + c.row1 + "\n");
    // This must follow Load, which fills FrequencyTable through InitGus. With the identity table,
    // Frequency can be compared directly with the note's period, 428.
    UseIdentityFrequencies();
    ProcessRow();
    ProcessEffectTick();
    // Without a pitch moved by the vibrato, both outcomes below would be 428 and the check could
    // not tell them apart.
    ASSERT_NE(Channels[0].Frequency, 428);
    const uint16_t vibrato_pitch = Channels[0].Frequency;
    ProcessRow();
    EXPECT_EQ(Channels[0].Frequency, c.back_at_period ? 428 : vibrato_pitch);
  }
}

}  // namespace
}  // namespace engine_test
