// The voice phases' register traffic, read back from the port trace, for each
// kind of request the row step and the effects leave.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "player/gus/gus.h"
#include "player/gus/tables.h"
#include "player/song/song.h"
#include "tests/player/card_trace.h"
#include "tests/player/engine/engine_fixture.h"

namespace engine_test {
namespace {

// The four instruments cover the ways a sample can end: a loop from 100 over 3000 bytes that ends
// at 3100, a one-shot of 200 bytes, a loop of only 64 bytes, and an empty sample whose start is
// also its end. The pattern stays empty because the tests write their requests straight into
// Channels.
constexpr char kModule[] = R"(
order 0
instrument 1 "long" wave=square length=4000 loop=100,3000 volume=64
instrument 2 "one-shot" wave=saw length=200 volume=40
instrument 3 "short" wave=square length=64 loop=0,64 volume=30
instrument 4 "empty" wave=silence length=0 volume=20
pattern 0
)";

// The buffer has room for seven digits and the terminator; callers ask for two or four.
std::string Hex(unsigned value, int digits) {
  char text[8];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}
// The number of digits carries the width: an 8-bit write of 3 to register 0D reads "0D<-03", a
// 16-bit one "0D<-0003", so a write of the wrong width fails the comparison.
std::string W8(unsigned reg, unsigned value) { return Hex(reg, 2) + "<-" + Hex(value, 2); }
std::string W16(unsigned reg, unsigned value) { return Hex(reg, 2) + "<-" + Hex(value, 4); }
// An address register pair, high then low part.
std::vector<std::string> Address(unsigned high_reg, uint32_t address) {
  // The low part belongs to the next register number, so 0x0A stands for the pair 0A and 0B.
  // Address 0x12345 gives "0A<-0246" and "0B<-8A00".
  return {W16(high_reg, AddressHighPart(address)), W16(high_reg + 1, AddressLowPart(address))};
}
// Flattens the parts in order, so single operations in braces can be mixed with the lists that
// Address, Ramp and DirectVolume return.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
// The ramp is stopped before its bounds change. Register 07 takes the smaller word and 08 the
// larger whichever way the volume moves; only the last control write tells the direction. A fall
// from entry 40 to entry 10 puts entry 10 in 07, entry 40 in 08 and then 0x40 in 0D.
std::vector<std::string> Ramp(uint16_t from, uint16_t to) {
  const bool down = from >= to;
  return {W8(0x0D, 0x03), W16(0x07, down ? to : from), W16(0x08, down ? from : to),
          W8(0x0D, down ? 0x40 : 0x00)};
}
// A ramp still running would go on moving the volume, so it is stopped before the current volume
// is written.
std::vector<std::string> DirectVolume(uint16_t word) { return {W8(0x0D, 0x03), W16(0x09, word)}; }

class VoicePhases : public EngineFixture {
 protected:
  void SetUp() override {
    Load(kModule);
    // Index i holds the card address of instrument i + 1. The expected addresses are built from
    // these, so they don't depend on where the loader places the samples.
    for (int i = 0; i < 4; ++i) start_[i] = InstrumentTable[i].DramStart;
  }

  // Gives channel 0 instrument i's sample fields, as the row step would, with
  // the voice holding the bounds of the instrument it had before.
  void GiveInstrument(int i) {
    ChannelState& c = Channels[0];
    const Instrument& instrument = InstrumentTable[i - 1];
    // Must come before the new number is stored, or the old one is lost. Calling this twice with
    // the same number therefore describes a voice that already holds that instrument's bounds,
    // while one call after another instrument describes a change.
    c.VoiceInstrument = c.Instrument;
    c.Instrument = static_cast<uint16_t>(i);
    c.SampleAddress = instrument.DramStart;
    c.LoopOffset = instrument.LoopStart;
    c.LoopSize = instrument.LoopLength;
    // A loop of two bytes or less counts as none. Instrument 1 ends at 100 + 3000 = 3100,
    // instrument 2 at its length of 200.
    c.EndOffset =
        instrument.LoopLength > 2 ? instrument.LoopStart + instrument.LoopLength : instrument.SampleLength;
    // Bit 3 of the voice control register makes the voice loop; 0x00 lets it run once to its end
    // and stop.
    c.VoiceMode = instrument.LoopLength > 2 ? 0x08 : 0x00;
  }

  // The phase's accesses while voice 0 is selected, as register operations
  // ("0D<-03" a write, "read 8A", "delay" for the six settling reads).
  template <typename Phase>
  std::vector<std::string> VoiceZeroTraffic(Phase phase) {
    // Turns raw port accesses back into register operations. Offset 0x102 selects a voice, 0x103
    // selects a register, and later data accesses belong to both selections, so the two are
    // carried along through the trace.
    StartTrace();
    phase();
    // Detached so that register accesses the test makes afterwards are not added to the trace.
    machine().Bus().SetTrace(nullptr);
    std::vector<std::string> out;
    // No voice is known before the first selection, so accesses ahead of it are left out of the
    // result.
    int voice = -1;
    unsigned reg = 0;
    int settling_reads = 0;
    for (const platform::PortAccess& a : trace()) {
      const int offset = a.port - GusPort;
      const bool write = a.direction == platform::PortDirection::kWrite;
      if (offset == 0x000 && !write) {
        // Six reads of the base port make one "delay". The count starts again after the sixth, so
        // twelve reads in a row would show as two delays. Reads are counted for other voices too
        // but reported for voice 0 alone.
        if (++settling_reads == 6 && voice == 0) out.push_back("delay");
        if (settling_reads == 6) settling_reads = 0;
        continue;
      }
      // Any other access must find the count at zero. One that arrives after, say, four reads
      // means the card was given less than its settling time.
      EXPECT_EQ(settling_reads, 0) << "a settling delay cut short";
      if (offset == 0x102) {
        voice = a.value;
        EXPECT_LT(voice, 4) << "only the song's voices are selected";
        if (voice == 0) out.push_back("voice 0");
      } else if (offset == 0x103) {
        // Selecting a register leaves no entry of its own; the number shows up with the data
        // access that follows.
        reg = a.value;
      } else if (voice == 0 && write) {
        out.push_back(a.width_bits == 16 ? W16(reg, a.value) : W8(reg, a.value));
      } else if (voice == 0) {
        // Only the register is recorded, since the value read depends on where the simulated voice
        // stands.
        out.push_back("read " + Hex(reg, 2));
      }
    }
    return out;
  }
  std::vector<std::string> UpdateTraffic() {
    return VoiceZeroTraffic([] { UpdateVoices(); });
  }
  std::vector<std::string> RampDownTraffic() {
    return VoiceZeroTraffic([] { RampDownVoices(); });
  }

  // Puts stopped voice 0 at a card address, where the next read finds it.
  static void PlaceStoppedVoice(uint32_t address) {
    // The selection comes first because the writes below go to whichever voice is selected.
    SelectVoice(0);
    // A running voice would move on between this write and the phase's read, and the carried
    // offset could not be predicted.
    WriteRegister8(GusRegister::kVoiceControl, kStopVoice);
    WriteRegister16(GusRegister::kCurrentAddressHigh, AddressHighPart(address));
    WriteRegister16(GusRegister::kCurrentAddressLow, AddressLowPart(address));
  }

  uint32_t start_[4] = {};
  // Not zero, so the channel counts as having a pitch. With frequency 0 an instrument change would
  // leave the voice stopped.
  static constexpr uint16_t kFrequency = 0x1234;
};

// The phase goes over the voices twice, which shows as two "voice 0" entries. The first pass stops
// the voice and sets position, bounds, volume and frequency; only the second writes the running
// mode. Starting earlier would let the voice play with bounds or a pitch that are not yet its own.
TEST_F(VoicePhases, NoteStartWithANewInstrumentSetsBoundsAndStartsLast) {
  GiveInstrument(1);
  ChannelState& c = Channels[0];
  c.TriggerState = kTriggerNote;
  c.Volume = 63;
  c.PreviousVolume = 0;  // as the ramp-down left it
  c.Frequency = kFrequency;
  const uint32_t a = start_[0];
  EXPECT_EQ(UpdateTraffic(), Join({{"voice 0", W8(0x00, 0x03), "delay"},
                                   Address(0x0A, a),
                                   {"delay"},
                                   Address(0x04, a + 3100),  // the loop's end
                                   Address(0x02, a + 100),
                                   {W8(0x00, 0x03)},
                                   Ramp(VolumeTable[0], VolumeTable[63]),
                                   {W16(0x01, kFrequency)},
                                   {"voice 0", W8(0x00, 0x08), "delay"}}));
  EXPECT_EQ(c.TriggerState, kTriggerNone);
  // One bit shifted by the channel count: 1 << 4 for this song's four channels.
  EXPECT_EQ(SubTickPhase, 16);
}

// No writes to registers 02 to 05 are expected, because the voice already holds this instrument's
// bounds. The position is the sample's start plus 0x80.
TEST_F(VoicePhases, RetriggerWithTheSameInstrumentKeepsBoundsAndRestartsAtTheOffset) {
  // The second call makes the voice's instrument equal to the channel's.
  GiveInstrument(2);
  GiveInstrument(2);
  ChannelState& c = Channels[0];
  c.TriggerState = kTriggerNote;
  c.SampleOffset = 0x80;
  c.Volume = 40;
  c.Frequency = kFrequency;
  EXPECT_EQ(UpdateTraffic(), Join({{"voice 0", W8(0x00, 0x03), "delay"},
                                   Address(0x0A, start_[1] + 0x80),
                                   {"delay"},
                                   Ramp(VolumeTable[0], VolumeTable[40]),
                                   {W16(0x01, kFrequency)},
                                   {"voice 0", W8(0x00, 0x00), "delay"}}));
  // The offset is used up by the note, so the next one starts at the sample's beginning again.
  EXPECT_EQ(c.SampleOffset, 0);
}

// Bounds are written although the channel has no instrument number to compare. Old and new volume
// are both 0, so the volume is set directly and not ramped.
TEST_F(VoicePhases, NoteOnAChannelThatNeverHadAnInstrumentGetsAnEmptySampleAtItsStart) {
  ChannelState& c = Channels[0];
  c.TriggerState = kTriggerNote;
  c.Frequency = kFrequency;
  // End at the start: the one-shot voice stops at once instead of playing
  // through bounds it never had set.
  EXPECT_EQ(UpdateTraffic(), Join({{"voice 0", W8(0x00, 0x03), "delay"},
                                   Address(0x0A, 0),
                                   {"delay"},
                                   Address(0x04, 0),
                                   Address(0x02, 0),
                                   {W8(0x00, 0x03)},
                                   DirectVolume(VolumeTable[0]),
                                   {W16(0x01, kFrequency)},
                                   {"voice 0", W8(0x00, 0x00), "delay"}}));
}

struct CarryCase {
  const char* name;
  int previous;       // instrument before (0: none)
  uint32_t position;  // where voice 0 stands, from the previous sample's start
  int next;           // the new instrument
  uint16_t same_row_offset;
  uint16_t entered_at;  // offset into the new sample
};

// The phase reads the voice's position, takes off the old sample's start and adds the rest to the
// new one, held to the last byte: 150 bytes into instrument 2 becomes 150 in instrument 1 but 63
// in the 64-byte instrument 3. The mode is written in the first pass, and the second only selects
// the voice.
TEST_F(VoicePhases, InstrumentChangeWithoutANoteCarriesThePositionOver) {
  const CarryCase cases[] = {
      {"at the same place", 2, 150, 1, 0, 150},
      {"clamped to the last byte of a shorter sample", 2, 150, 3, 0, 63},
      {"a sample offset of the same row wins", 2, 150, 1, 0x200, 0x200},
      {"no previous instrument: the sample's start", 0, 1234, 1, 0, 0},
      {"an empty sample: its start, which is its end", 2, 150, 4, 0, 0},
  };
  for (const CarryCase& k : cases) {
    SCOPED_TRACE(k.name);
    // Clears the instrument number of the case before, which would otherwise become the previous
    // instrument of this one.
    Channels[0] = ChannelState{};
    if (k.previous != 0) GiveInstrument(k.previous);
    // Without a previous instrument the voice is put at an unrelated address, which shows that its
    // position is ignored.
    const uint32_t previous_start = k.previous != 0 ? start_[k.previous - 1] : 0x8000;
    PlaceStoppedVoice(previous_start + k.position);
    GiveInstrument(k.next);
    ChannelState& c = Channels[0];
    c.TriggerState = kTriggerInstrument;
    c.SampleOffset = k.same_row_offset;
    c.Volume = 30;
    c.PreviousVolume = 0;
    c.Frequency = kFrequency;
    const uint32_t a = start_[k.next - 1];
    // The two position reads have to come first: the address writes after them replace the very
    // registers they read.
    EXPECT_EQ(UpdateTraffic(), Join({{"voice 0", "read 8A", "read 8B"},
                                     Address(0x0A, a + k.entered_at),
                                     {"delay"},
                                     Address(0x04, a + c.EndOffset),
                                     Address(0x02, a + c.LoopOffset),
                                     {W8(0x00, c.VoiceMode), "delay"},
                                     Ramp(VolumeTable[0], VolumeTable[30]),
                                     {W16(0x01, kFrequency)},
                                     {"voice 0"}}));
  }
}

// The setup pass writes no voice control at all while the frequency is 0. The wish to start
// outlives the trigger: a later update with no new request starts the voice as soon as a frequency
// is there.
TEST_F(VoicePhases, InstrumentChangeWithoutAPitchSetsTheVoiceUpAndStartsItOnceThereIsOne) {
  PlaceStoppedVoice(0x8000);
  GiveInstrument(1);
  ChannelState& c = Channels[0];
  c.TriggerState = kTriggerInstrument;
  c.Volume = 30;
  c.PreviousVolume = 0;
  c.Frequency = 0;  // a channel that has played no note yet
  const uint32_t a = start_[0];
  EXPECT_EQ(UpdateTraffic(), Join({{"voice 0", "read 8A", "read 8B"},
                                   Address(0x0A, a),
                                   {"delay"},
                                   Address(0x04, a + 3100),
                                   Address(0x02, a + 100),
                                   Ramp(VolumeTable[0], VolumeTable[30]),
                                   {W16(0x01, 0)},
                                   {"voice 0"}}));
  // Equal volumes keep ramps out of the traffic of the next two updates, so the voice control
  // write is the only difference between them besides the frequency.
  c.PreviousVolume = 30;
  EXPECT_EQ(UpdateTraffic(), Join({{"voice 0"}, DirectVolume(VolumeTable[30]), {W16(0x01, 0)}, {"voice 0"}}))
      << "still no pitch";
  c.Frequency = kFrequency;
  EXPECT_EQ(UpdateTraffic(), Join({{"voice 0", W8(0x00, 0x08), "delay"},
                                   DirectVolume(VolumeTable[30]),
                                   {W16(0x01, kFrequency)},
                                   {"voice 0"}}));
}

TEST_F(VoicePhases, RequestsWithoutANewSampleOnlyMoveVolumeAndFrequency) {
  GiveInstrument(1);
  // The second call makes the voice's instrument match the channel's, so an instrument trigger is
  // not taken for a new sample.
  GiveInstrument(1);
  ChannelState& c = Channels[0];
  const uint32_t a = start_[0];
  struct Case {
    const char* name;
    uint16_t trigger, offset, previous_volume, volume;
    std::vector<std::string> traffic;
  };
  // None of the cases writes the voice control register, so the sound goes on without a break.
  // Volumes 29 and 30 share a high byte, which would give a ramp equal bounds, so the word is
  // written directly. An offset counts only without the instrument trigger: 0x300 is dropped in
  // the second case and moves the voice in the last.
  const Case cases[] = {
      {"instrument number of the sounding instrument: its default volume", kTriggerInstrument, 0, 20, 63,
       Join({{"voice 0"}, Ramp(VolumeTable[20], VolumeTable[63]), {W16(0x01, kFrequency)}, {"voice 0"}})},
      {"and a sample offset on that row is dropped", kTriggerInstrument, 0x300, 63, 63,
       Join({{"voice 0"}, DirectVolume(VolumeTable[63]), {W16(0x01, kFrequency)}, {"voice 0"}})},
      {"nothing asked: the same volume is set again", kTriggerNone, 0, 45, 45,
       Join({{"voice 0"}, DirectVolume(VolumeTable[45]), {W16(0x01, kFrequency)}, {"voice 0"}})},
      {"volumes whose words share the high byte are set directly", kTriggerNone, 0, 29, 30,
       Join({{"voice 0"}, DirectVolume(VolumeTable[30]), {W16(0x01, kFrequency)}, {"voice 0"}})},
      {"a fall ramps down", kTriggerNone, 0, 40, 10,
       Join({{"voice 0"}, Ramp(VolumeTable[40], VolumeTable[10]), {W16(0x01, kFrequency)}, {"voice 0"}})},
      {"a sample offset alone moves the voice without a restart", kTriggerNone, 0x300, 0, 50,
       Join({{"voice 0"},
             Address(0x0A, a + 0x300),
             {"delay"},
             Ramp(VolumeTable[0], VolumeTable[50]),
             {W16(0x01, kFrequency)},
             {"voice 0"}})},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The cases share one channel and an update uses up the trigger and the offset, so the request
    // is filled in afresh each time.
    c.TriggerState = k.trigger;
    c.SampleOffset = k.offset;
    c.PreviousVolume = k.previous_volume;
    c.Volume = k.volume;
    c.Frequency = kFrequency;
    EXPECT_EQ(UpdateTraffic(), k.traffic);
  }
}

// Fading to entry 0 avoids a click when the sample position jumps. An instrument number that
// repeats the sounding one is not faded even with an offset, because UpdateVoices drops that
// offset and the voice never jumps.
TEST_F(VoicePhases, RampDownFadesOnlyVoicesAboutToRestartOrMove) {
  struct Case {
    const char* name;
    uint16_t trigger, offset;
    int instrument_before;  // the channel's instrument before this row's number
    bool faded;
  };
  const Case cases[] = {
      {"note start", kTriggerNote, 0, 1, true},
      {"new instrument", kTriggerInstrument, 0, 2, true},
      {"same instrument", kTriggerInstrument, 0x100, 1, false},
      {"sample offset alone", kTriggerNone, 0x100, 1, true},
      {"nothing asked", kTriggerNone, 0, 1, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Channels[0] = ChannelState{};
    // With 2 here and 1 below, the voice still holds instrument 2 while the channel asks for 1;
    // with 1 twice nothing changes for the voice.
    GiveInstrument(k.instrument_before);
    GiveInstrument(1);
    ChannelState& c = Channels[0];
    c.TriggerState = k.trigger;
    c.SampleOffset = k.offset;
    c.PreviousVolume = 50;
    const std::vector<std::string> expected = k.faded
                                                  ? Join({{"voice 0"}, Ramp(VolumeTable[50], VolumeTable[0])})
                                                  : std::vector<std::string>{"voice 0"};
    EXPECT_EQ(RampDownTraffic(), expected);
    // The 0 left behind is where UpdateVoices begins its ramp up. An unfaded voice keeps 50, the
    // level it really has.
    EXPECT_EQ(c.PreviousVolume, k.faded ? 0 : 50);
  }
}

TEST_F(VoicePhases, NewNotesStartTogetherAfterEveryVoiceHasItsFrequency) {
  for (int k : {0, 2}) {
    Channels[k].TriggerState = kTriggerNote;
    // Gives the start a control value of 0x08, which can't be confused with the stop value 0x03 in
    // the trace.
    Channels[k].VoiceMode = 0x08;
  }
  StartTrace();
  UpdateVoices();
  const player_test::CardTrace card = player_test::DecodeCardTrace(trace());
  std::vector<std::pair<int, int>> starts;  // (voice, index)
  int last_frequency = -1;
  for (size_t i = 0; i < card.writes.size(); ++i) {
    const player_test::RegisterWrite& w = card.writes[i];
    if (w.reg == 0x01) last_frequency = static_cast<int>(i);
    if (w.reg == 0x00 && w.value == 0x08) starts.emplace_back(w.voice, static_cast<int>(i));
  }
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0].first, 0);
  EXPECT_EQ(starts[1].first, 2);
  // Checking the first start is enough: the indexes rise, so the second start lies later still.
  EXPECT_GT(starts[0].second, last_frequency);
}

TEST_F(VoicePhases, MasterVolumeScalesTheVolumeIndex) {
  struct Case {
    uint16_t master, volume;
    int index;
  };
  // The index is volume times master over 64, rounded to nearest with halves going up: 63 * 48 /
  // 64 = 47.25 gives 47, 63 * 32 / 64 = 31.5 gives 32, and 1 * 32 / 64 = 0.5 gives 1, so a quiet
  // note is still heard at half volume.
  const Case cases[] = {{64, 63, 63}, {48, 63, 47}, {32, 63, 32}, {32, 0, 0},
                        {48, 1, 1},   {32, 1, 1},   {100, 63, 63}};  // above 64 counts as 64
  for (const Case& k : cases) {
    MasterVolume = k.master;
    EXPECT_EQ(ScaledVolumeWord(k.volume), VolumeTable[k.index]) << k.master << " " << k.volume;
  }
}

TEST_F(VoicePhases, UpdateLeavesThePhaseAboveFiveForEachChannelCount) {
  // Expected values are 16, 64 and 256.
  for (uint16_t channels : {4, 6, 8}) {
    ChannelCount = channels;
    UpdateVoices();
    EXPECT_EQ(SubTickPhase, 1u << channels);
  }
}

// What the card voice holds after whole ticks of playing, read back from the card.
class CardVoice : public EngineFixture {
 protected:
  // Ticks as the timer handler runs them, each followed by the two voice phases.
  static void PlayTicks(int count) {
    for (int tick = 0; tick < count; ++tick) {
      // The countdown is lowered before the test. At speed 6 the rows fall on ticks 1, 7, 13 and
      // so on after a load, which is where the tick counts in the tests below come from.
      if (--SongPosition.TickCountdown == 0) {
        ProcessRow();
      } else {
        ProcessEffectTick();
      }
      // Has to run before UpdateVoices: it leaves the previous volume at 0, the level from which
      // the new sample is ramped up.
      RampDownVoices();
      UpdateVoices();
    }
  }
  static uint32_t VoiceAddress(GusRegister high, GusRegister low) {
    SelectVoice(0);
    // The card reads a voice register back at its write number plus 0x80.
    const uint32_t h = ReadRegister16(static_cast<uint8_t>(static_cast<uint8_t>(high) | 0x80));
    const uint32_t l = ReadRegister16(static_cast<uint8_t>(static_cast<uint8_t>(low) | 0x80));
    // Undoes the split into parts: 0x0246 << 7 is 0x12300, 0x8A00 >> 9 is 0x45, together 0x12345.
    return h << 7 | l >> 9;
  }
  static uint32_t VoiceEnd() { return VoiceAddress(GusRegister::kEndHigh, GusRegister::kEndLow); }
  static uint32_t VoiceLoopStart() {
    return VoiceAddress(GusRegister::kLoopStartHigh, GusRegister::kLoopStartLow);
  }
};

constexpr char kLongSong[] = R"(
order 0
instrument 1 "long" wave=square length=4000 loop=100,3000 volume=64
pattern 0
00 C-2 01 ...
)";

// Both songs use instrument number 1, so comparing numbers alone would see no change and leave the
// end at 3100. The bounds have to follow the new song's sample, or be empty when the row names no
// instrument.
TEST_F(CardVoice, ANewSongsFirstNoteGetsTheBoundsOfItsOwnSample) {
  struct Case {
    const char* name;
    const char* first_row;
    uint32_t end, loop_start;  // the new song's only sample lies at 0..199
  };
  const Case cases[] = {
      {"the number the channel played in the previous song", "00 C-2 01 ...", 200, 0},
      {"no instrument number: the channel has no sample in this song", "00 C-2 .. ...", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetEngine();
    Load(kLongSong);
    PlayTicks(6);
    // Makes sure the old song's bounds really are in the voice, as the checks after the second
    // load would mean little without them.
    ASSERT_EQ(VoiceEnd(), InstrumentTable[0].DramStart + 3100);
    Load(std::string("order 0\ninstrument 1 \"short\" wave=saw length=200 volume=40\npattern 0\n") +
         c.first_row + "\n");
    PlayTicks(1);
    EXPECT_EQ(VoiceEnd(), c.end);
    EXPECT_EQ(VoiceLoopStart(), c.loop_start);
  }
}

// At speed 6 the ticks run from 0 to 5, so ED6 never starts its note and the voice keeps
// instrument 1's bounds while the channel already has number 2. The third row names 2 again; the
// bounds must be compared with what the voice holds, not with the channel's last number.
TEST_F(CardVoice, ANoteAfterADelayThatNeverCameGetsItsInstrumentsBounds) {
  Load(R"(
order 0
instrument 1 "high" wave=square length=4000 loop=0,4000 volume=64
instrument 2 "low" wave=saw cycle=64 length=2000 loop=0,2000 volume=64
pattern 0
00 C-2 01 ...
01 C-2 02 ED6
02 C-2 02 ...
)");
  PlayTicks(13);  // to the third row's tick 0: ED6 never fired at speed 6
  const Instrument& low = InstrumentTable[1];
  EXPECT_EQ(VoiceEnd(), low.DramStart + 2000);
  EXPECT_EQ(VoiceLoopStart(), low.DramStart);
}

// The first row sets the bounds without a pitch. E1F then takes the period from 0 to the lower
// limit of 113, which has a frequency; E2F gives 0 + 15 = 15, where the frequency table holds 0,
// so the voice stays stopped.
TEST_F(CardVoice, AnInstrumentNumberAloneOnAFreshChannelRunsTheVoiceOnlyWithAPitch) {
  struct Case {
    const char* name;
    const char* second_row;
    bool running;
  };
  const Case cases[] = {
      {"nothing more: the voice stays stopped", "01 --- .. ...", false},
      {"a note starts it", "01 C-2 .. ...", true},
      {"a slide to a pitch starts it (E1F from period 0 goes to 113)", "01 --- .. E1F", true},
      {"a slide to a period below the card's range is no pitch yet", "01 --- .. E2F", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetEngine();
    Load(std::string(R"(
order 0
instrument 1 "level" wave=square length=4000 loop=0,4000 volume=64
pattern 0
00 --- 01 ...
)") + c.second_row +
         "\n");
    PlayTicks(1);
    EXPECT_EQ(VoiceEnd(), InstrumentTable[0].DramStart + 4000) << "the sample's bounds are set at once";
    // Reaches tick 7, the first tick of the second row.
    PlayTicks(6);
    SelectVoice(0);
    // Bit 0 of the voice control read back is set while the voice is stopped.
    EXPECT_EQ((ReadRegister8(0x80) & 0x01) == 0, c.running);
  }
}

}  // namespace
}  // namespace engine_test
