/*
 * Builds small modules, loads them from memory or from a file, and checks what the load leaves in
 * the player's globals, on the DOS heap and in card memory. The fixture selects a source and runs
 * LoadFromSource; where card contents matter, the port traffic is recorded and decoded into
 * addresses, bytes and pan positions. A trace has to be started before the load it should record.
 * Expected contents come from PatternByte and SampleByte, so data read from a wrong file offset
 * shows up as wrong bytes. Failure cases also check that no heap memory stays in use.
 */
#include "player/loader.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "player/gus/gus.h"
#include "player/module_source.h"
#include "player/song/song.h"
#include "tests/player/card_trace.h"
#include "tests/player/machine_fixture.h"
#include "tests/player/test_module.h"

namespace player_test {
namespace {

// The inherited constructors let a derived fixture hand a machine profile, such as one with a
// small heap, through to MachineFixture.
class Loader : public MachineFixture {
 protected:
  using MachineFixture::MachineFixture;

  // The source is given only a pointer and a size, so the bytes are copied into a member first.
  // That keeps them at a stable address even when the caller passes a temporary.
  LoadResult LoadBytes(const std::vector<uint8_t>& bytes) {
    module_bytes_ = bytes;
    SelectMemorySource(module_bytes_.data(), static_cast<uint32_t>(module_bytes_.size()));
    return LoadFromSource();
  }
  // The trace is decoded once, right after the load. Port accesses made later in the test
  // therefore do not change what card() returns, and each further LoadTraced replaces it.
  LoadResult LoadTraced(const TestModule& module) {
    StartTrace();
    const LoadResult result = LoadBytes(module.Build());
    card_ = DecodeCardTrace(trace());
    return result;
  }
  const CardTrace& card() const { return card_; }

 private:
  std::vector<uint8_t> module_bytes_;
  CardTrace card_;
};

// Lengths are in 16-bit words as a module stores them, so {100, 50} means samples of 200 and 100
// bytes. An empty signature asks for the 15-instrument layout.
TestModule ModuleWithSamples(std::vector<uint16_t> lengths_words, std::string signature = "M.K.") {
  TestModule m;
  m.signature = std::move(signature);
  for (uint16_t words : lengths_words) m.instruments.push_back({.length_words = words});
  return m;
}

struct SignatureCase {
  const char* signature;
  uint16_t channels;
  uint16_t master_volume;
};

TEST_F(Loader, SignaturesSetChannelsAndMasterVolume) {
  const SignatureCase cases[] = {
      {"M.K.", 4, 64}, {"FLT4", 4, 64}, {"6CHN", 6, 48}, {"8CHN", 8, 32}, {"OCTA", 8, 32},
  };
  for (const SignatureCase& c : cases) {
    TestModule m = ModuleWithSamples({10}, c.signature);
    // The highest order entry sets the pattern count, so a 1 here gives two patterns. One pattern
    // is 64 rows of 4 bytes per channel, or 256 bytes times the channels: two patterns take 2048
    // bytes for 4 channels, 3072 for 6 and 4096 for 8.
    m.orders[0] = 1;
    ASSERT_EQ(LoadBytes(m.Build()), LoadResult::kLoaded) << c.signature;
    EXPECT_EQ(ChannelCount, c.channels) << c.signature;
    EXPECT_EQ(MasterVolume, c.master_volume) << c.signature;
    EXPECT_EQ(InstrumentCount, 31) << c.signature;
    EXPECT_EQ(PatternStoreBytes, 2u * 256 * c.channels) << c.signature;
    // The sample follows the patterns of the signature's width.
    EXPECT_EQ(InstrumentTable[0].SampleLength, 20) << c.signature;
    FreePatterns();
  }
}

// The near misses cover a changed character, lower case, other channel numbers and a trailing
// space: a signature counts only when all four bytes match exactly.
TEST_F(Loader, AnyOtherSignatureIsReadAsTheFifteenInstrumentLayout) {
  for (const char* other : {"M!K!", "m.k.", "FLT8", "4CHN", "M.K "}) {
    // A 15-instrument module whose pattern data happens to hold four bytes at 1080.
    TestModule m;
    m.signature = "";
    m.song_length = 5;
    m.restart_position = 2;
    // The highest entry is 2, so three patterns of 1024 bytes are expected, 3072 in all.
    m.orders = {0, 2, 1, 2, 0};
    m.instruments.push_back({.length_words = 8});
    std::vector<uint8_t> bytes = m.Build();
    // The bytes are patched in after Build, because setting them as the signature would change the
    // layout that is built. Offset 1080 is byte 480 of the first pattern here, since this layout's
    // patterns start at 600.
    std::copy(other, other + 4, bytes.begin() + 1080);
    ASSERT_EQ(LoadBytes(bytes), LoadResult::kLoaded) << other;
    EXPECT_EQ(ChannelCount, 4) << other;
    EXPECT_EQ(MasterVolume, 64) << other;
    EXPECT_EQ(InstrumentCount, 15) << other;
    EXPECT_EQ(SongLength, 5) << other;
    EXPECT_EQ(RestartPosition, 2) << other;
    EXPECT_EQ(PatternCount, 3) << other;
    ASSERT_EQ(PatternStoreBytes, 3072u) << other;
    // Patterns from offset 600 as they stand in the file, the odd signature included.
    for (uint32_t i = 0; i < PatternStoreBytes; ++i) {
      ASSERT_EQ(PatternStore[i], bytes[600 + i]) << other << " byte " << i;
    }
    FreePatterns();
  }
}

// An entry past SongLength must count because the samples follow the last stored pattern. With a 5
// at entry 100 there are 6 patterns of 1024 bytes; counting only the one played entry would take
// pattern data for sample data.
TEST_F(Loader, TheWholeOrderListCountsForThePatterns) {
  TestModule m = ModuleWithSamples({16});
  m.song_length = 1;
  m.orders[0] = 0;
  m.orders[100] = 5;  // past SongLength, still counted
  ASSERT_EQ(LoadTraced(m), LoadResult::kLoaded);
  EXPECT_EQ(PatternCount, 6);
  ASSERT_EQ(PatternStoreBytes, 6144u);
  EXPECT_EQ(machine().Dos().HeapUsed(), 6144u);  // the transfer buffer is gone again
  for (uint32_t i = 0; i < PatternStoreBytes; ++i) ASSERT_EQ(PatternStore[i], PatternByte(i)) << i;
  EXPECT_EQ(OrderList[100], 5);
  // The sample starts at 1084 + 6144.
  for (uint32_t j = 0; j < 32; ++j) EXPECT_EQ(card().dram.at(j), SampleByte(0, j)) << j;
}

// Each sample takes its byte length plus one in card memory, the extra byte being a copy of its
// last. Sample 0 fills 0 to 199 with the copy at 200, sample 1 starts at 201 and ends with its
// copy at 301, so DramNext is 302.
TEST_F(Loader, SamplesLieBackToBackWithTheirLastByteRepeated) {
  ASSERT_EQ(LoadTraced(ModuleWithSamples({100, 50})), LoadResult::kLoaded);
  EXPECT_EQ(InstrumentTable[0].DramStart, 0u);
  EXPECT_EQ(InstrumentTable[0].SampleLength, 200);
  EXPECT_EQ(InstrumentTable[1].DramStart, 201u);
  EXPECT_EQ(InstrumentTable[1].SampleLength, 100);
  EXPECT_EQ(DramNext, 302u);
  // Every byte once, in order, with its own address.
  std::vector<uint32_t> in_order(302);
  std::iota(in_order.begin(), in_order.end(), 0u);
  // Comparing the whole address list catches bytes written twice or out of order, which the
  // lookups by address below cannot show.
  EXPECT_EQ(card().dram_addresses, in_order);
  for (uint32_t j = 0; j < 200; ++j) ASSERT_EQ(card().dram.at(j), SampleByte(0, j)) << j;
  EXPECT_EQ(card().dram.at(200), SampleByte(0, 199));
  for (uint32_t j = 0; j < 100; ++j) ASSERT_EQ(card().dram.at(201 + j), SampleByte(1, j)) << j;
  EXPECT_EQ(card().dram.at(301), SampleByte(1, 99));
}

// Reads card memory back through the card's own ports.
uint8_t ReadCardByte(uint32_t address) {
  WriteRegister16(GusRegister::kDramAddressLow, static_cast<uint16_t>(address));
  WriteRegister8(GusRegister::kDramAddressHigh, static_cast<uint8_t>(address >> 16));
  return pc::PortRead8(static_cast<uint16_t>(GusPort + kDramDataPort));
}

// Most tests here judge the upload by the port writes alone. This one runs InitGus and reads the
// bytes back out of the emulated card, so it also shows that the card takes those writes as the
// loader means them.
TEST_F(Loader, TheCardHoldsTheSamplesAfterALoad) {
  ASSERT_NE(machine().Gf1(), nullptr);
  InitGus();
  ASSERT_EQ(LoadBytes(ModuleWithSamples({100, 50}).Build()), LoadResult::kLoaded);
  for (uint32_t j = 0; j < 200; ++j) ASSERT_EQ(ReadCardByte(j), SampleByte(0, j)) << j;
  EXPECT_EQ(ReadCardByte(200), SampleByte(0, 199));
  for (uint32_t j = 0; j < 100; ++j) ASSERT_EQ(ReadCardByte(201 + j), SampleByte(1, j)) << j;
  EXPECT_EQ(ReadCardByte(301), SampleByte(1, 99));
  EXPECT_EQ(machine().Gf1()->ActiveVoices(), 14u);
}

// Samples of 2 and 4 bytes end up with length 0 and no card address. Their bytes in the module
// must still be passed over, or instrument 2 would be filled from the wrong offset. It gets
// address 0 because the skipped ones used no card memory, and its 20 bytes plus one leave DramNext
// at 21.
TEST_F(Loader, TinySamplesGetNoCardMemoryAndAreSkipped) {
  InstrumentTable[0].DramStart = 777;  // kept: only an upload writes it
  InstrumentTable[1].DramStart = 888;
  ASSERT_EQ(LoadTraced(ModuleWithSamples({1, 2, 10})), LoadResult::kLoaded);
  EXPECT_EQ(InstrumentTable[0].SampleLength, 0);
  EXPECT_EQ(InstrumentTable[0].DramStart, 777u);
  EXPECT_EQ(InstrumentTable[1].SampleLength, 0);
  EXPECT_EQ(InstrumentTable[1].DramStart, 888u);
  EXPECT_EQ(InstrumentTable[2].DramStart, 0u);
  EXPECT_EQ(InstrumentTable[2].SampleLength, 20);
  for (uint32_t j = 0; j < 20; ++j) EXPECT_EQ(card().dram.at(j), SampleByte(2, j)) << j;
  EXPECT_EQ(DramNext, 21u);
}

// Card addresses have to start again from 0 with each load. The samples take 60 + 1, nothing, and
// 80 + 1 bytes, so the last one starts at 61 + 81 = 142. At 6 bytes it is long enough to be
// uploaded.
TEST_F(Loader, LoadingTwiceGivesTheSameCardAddresses) {
  const TestModule m = ModuleWithSamples({30, 0, 40, 3});
  ASSERT_EQ(LoadBytes(m.Build()), LoadResult::kLoaded);
  const auto first = InstrumentTable;
  FreePatterns();
  ASSERT_EQ(LoadBytes(m.Build()), LoadResult::kLoaded);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(InstrumentTable[i].DramStart, first[i].DramStart) << i;
  EXPECT_EQ(InstrumentTable[3].DramStart, 61u + 81u);
}

// The sample length is in words in both layouts, while the stored loop fields are words in the
// 31-instrument layout and bytes in the 15-instrument one. The wanted values are what
// InstrumentTable should hold.
struct LoopCase {
  const char* name;
  bool old_layout;  // 15 instruments: loop fields in bytes
  uint16_t length_words;
  uint16_t loop_start;  // as stored
  uint16_t loop_length;
  uint16_t want_start;  // bytes
  uint16_t want_length;
};

// A loop that runs past the sample is shortened: start 200 and length 160 in a 320-byte sample
// leave 120. A start exactly at the end is kept with length 0, while a start beyond it resets both
// fields to 0. The old layout follows the same rules without doubling, so start 300 and length 50
// leave 20.
TEST_F(Loader, LoopsAreConvertedAndKeptInsideTheSample) {
  const LoopCase cases[] = {
      {"words to bytes", false, 160, 100, 50, 200, 100},
      {"cut at the sample's end", false, 160, 100, 80, 200, 120},
      {"no loop", false, 160, 0, 1, 0, 2},
      {"no sample, usual loop", false, 0, 0, 1, 0, 0},
      {"starts at the end", false, 160, 160, 10, 320, 0},
      {"starts beyond the end: no loop", false, 160, 170, 10, 0, 0},
      {"far beyond, no sample", false, 2, 0xFFFF, 0xFFFF, 0, 0},
      {"whole sample", false, 160, 0, 160, 0, 320},
      {"old layout in bytes", true, 160, 100, 50, 100, 50},
      {"old layout cut", true, 160, 300, 50, 300, 20},
      {"old layout beyond the end", true, 160, 400, 10, 0, 0},
  };
  for (const LoopCase& c : cases) {
    TestModule m;
    m.signature = c.old_layout ? "" : "M.K.";
    m.instruments.push_back(
        {.length_words = c.length_words, .loop_start = c.loop_start, .loop_length = c.loop_length});
    ASSERT_EQ(LoadBytes(m.Build()), LoadResult::kLoaded) << c.name;
    EXPECT_EQ(InstrumentTable[0].LoopStart, c.want_start) << c.name;
    EXPECT_EQ(InstrumentTable[0].LoopLength, c.want_length) << c.name;
    FreePatterns();
  }
}

// The upper half of the finetune byte is dropped: 0xF7 gives 7 and 0x1F gives 15. The volume 0x50
// is 80, above the usual maximum of 64, and the loader does not clamp it, so code that reads
// DefaultVolume cannot count on that limit.
TEST_F(Loader, FinetuneKeepsItsLowFourBitsAndVolumeIsStoredAsIs) {
  TestModule m;
  m.instruments = {{.length_words = 4, .finetune = 0xF7, .volume = 0x50}, {.finetune = 0x1F, .volume = 64}};
  ASSERT_EQ(LoadBytes(m.Build()), LoadResult::kLoaded);
  EXPECT_EQ(InstrumentTable[0].Finetune, 7);
  EXPECT_EQ(InstrumentTable[0].DefaultVolume, 0x50);
  EXPECT_EQ(InstrumentTable[1].Finetune, 15);
  EXPECT_EQ(InstrumentTable[1].DefaultVolume, 64);
}

TEST_F(Loader, FifteenInstrumentLoadLeavesTheUpperEntriesAlone) {
  // Index 20 lies outside the 15 instruments of the old layout, so values planted here must
  // survive the load. Entries past InstrumentCount can therefore be left over from earlier.
  InstrumentTable[20] = Instrument{.DramStart = 5, .SampleLength = 6, .LoopLength = 4};
  TestModule m = ModuleWithSamples({4}, "");
  ASSERT_EQ(LoadBytes(m.Build()), LoadResult::kLoaded);
  EXPECT_EQ(InstrumentTable[20].DramStart, 5u);
  EXPECT_EQ(InstrumentTable[20].SampleLength, 6);
  EXPECT_EQ(InstrumentTable[20].LoopLength, 4);
}

// One position per voice, with the voices beyond the signature's channel count expected at 7.
struct PanCase {
  const char* signature;
  std::vector<uint8_t> pans;
};

TEST_F(Loader, PanStepSetsSixteenVoicesFromTheTable) {
  const PanCase cases[] = {
      {"M.K.", {6, 8, 8, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
      {"6CHN", {6, 6, 8, 8, 8, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
      {"8CHN", {6, 6, 8, 8, 8, 8, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7}},
  };
  for (const PanCase& c : cases) {
    // With no samples given, the case turns on the signature alone.
    ASSERT_EQ(LoadTraced(ModuleWithSamples({}, c.signature)), LoadResult::kLoaded);
    // The load ends with the pan step: select voice, select 0x0C, the position.
    ASSERT_GE(trace().size(), 48u);
    // Sixteen voices with three writes each make the 48 accesses, so voice 5 is found at indexes
    // 15 to 17. The size check above keeps this range from starting before the trace does.
    const std::vector<platform::PortAccess> tail(trace().end() - 48, trace().end());
    for (uint8_t voice = 0; voice < 16; ++voice) {
      EXPECT_EQ(tail[voice * 3].port, 0x322);
      EXPECT_EQ(tail[voice * 3].value, voice);
      EXPECT_EQ(tail[voice * 3 + 1].port, 0x323);
      EXPECT_EQ(tail[voice * 3 + 1].value, 0x0C);
      EXPECT_EQ(tail[voice * 3 + 2].port, 0x325);
      EXPECT_EQ(tail[voice * 3 + 2].value, c.pans[voice]) << c.signature << " voice " << int{voice};
    }
    FreePatterns();
  }
}

// A source that cannot be opened ends the load before any port access, so even the pan step is
// left out. That differs from the later failures, after which it still runs.
TEST_F(Loader, MissingFileFailsWithCodeOneAndTouchesNothing) {
  SelectFileSource("no such file.mod", 0);
  StartTrace();
  EXPECT_EQ(LoadFromSource(), LoadResult::kOpenFailed);
  EXPECT_EQ(LoadError, LoadResult::kOpenFailed);
  EXPECT_TRUE(trace().empty());
  EXPECT_EQ(machine().Dos().HeapUsed(), 0u);
}

TEST_F(Loader, SourceEndingInsideItsHeaderFailsWithCodeTwo) {
  // The 15-instrument header is the shorter of the two at 600 bytes, so 599 is the longest source
  // that must still fail.
  const std::vector<uint8_t> full = ModuleWithSamples({10}, "").Build();
  for (size_t size : {size_t{0}, size_t{1}, size_t{599}}) {
    // A marker value, set again for each size, shows whether a failed load has written the song
    // fields.
    SongLength = 77;
    StartTrace();
    EXPECT_EQ(LoadBytes(std::vector<uint8_t>(full.begin(), full.begin() + size)),
              LoadResult::kHeaderTruncated)
        << size;
    EXPECT_EQ(LoadError, LoadResult::kHeaderTruncated);
    EXPECT_EQ(SongLength, 77) << "song fields untouched";
    EXPECT_EQ(PatternStore, nullptr);
    EXPECT_EQ(machine().Dos().HeapUsed(), 0u);
    EXPECT_EQ(DecodeCardTrace(trace()).pan.size(), 16u) << "the pan step still runs";
  }
  // 600 bytes are a whole 15-instrument header; what follows is missing, so zero.
  EXPECT_EQ(LoadBytes(std::vector<uint8_t>(full.begin(), full.begin() + 600)), LoadResult::kLoaded);
}

// Once the header is complete, missing data is no error: it reads as zeros. The zeros are still
// written to the card, 101 bytes for each sample and 202 together, so old card contents cannot
// sound in place of the missing part.
TEST_F(Loader, SourceEndingInsideItsPatternsOrSamplesLoadsWithZeros) {
  TestModule m = ModuleWithSamples({50, 50});
  m.orders[0] = 1;
  const std::vector<uint8_t> full = m.Build();
  // Cut in the middle of the second pattern.
  const uint32_t cut = 1084 + 1500;
  StartTrace();
  ASSERT_EQ(LoadBytes(std::vector<uint8_t>(full.begin(), full.begin() + cut)), LoadResult::kLoaded);
  for (uint32_t i = 0; i < 1500; ++i) ASSERT_EQ(PatternStore[i], PatternByte(i)) << i;
  for (uint32_t i = 1500; i < 2048; ++i) ASSERT_EQ(PatternStore[i], 0) << i;
  CardTrace card = DecodeCardTrace(trace());
  EXPECT_EQ(card.dram.size(), 202u);
  for (const auto& [address, value] : card.dram) ASSERT_EQ(value, 0) << address;
  FreePatterns();

  // Cut 30 bytes into the second sample.
  const uint32_t second = 1084 + 2048 + 100;
  StartTrace();
  ASSERT_EQ(LoadBytes(std::vector<uint8_t>(full.begin(), full.begin() + second + 30)), LoadResult::kLoaded);
  card = DecodeCardTrace(trace());
  for (uint32_t j = 0; j < 30; ++j) EXPECT_EQ(card.dram.at(101 + j), SampleByte(1, j)) << j;
  for (uint32_t j = 30; j < 100; ++j) EXPECT_EQ(card.dram.at(101 + j), 0) << j;
  EXPECT_EQ(card.dram.at(201), 0) << "the repeated byte is the last one, a zero";
}

// Both samples have the same length, so bytes left in the buffer from the first would fill the
// second completely. The check runs to j = 100 to take in the repeated byte at address 201 as
// well.
TEST_F(Loader, TheTransferBufferDoesNotCarryOneSampleIntoTheNext) {
  TestModule m = ModuleWithSamples({50, 50});
  std::vector<uint8_t> bytes = m.Build();
  bytes.resize(bytes.size() - 100);  // the second sample is missing entirely
  StartTrace();
  ASSERT_EQ(LoadBytes(bytes), LoadResult::kLoaded);
  const CardTrace card = DecodeCardTrace(trace());
  for (uint32_t j = 0; j <= 100; ++j) EXPECT_EQ(card.dram.at(101 + j), 0) << j;
}

// The sample has 80000 bytes in the module but is cut to 65535, whose repeated last byte lands at
// 0xFFFF. The read position must still advance by all 80000 bytes, or instrument 1 would receive
// the tail of instrument 0.
TEST_F(Loader, OverlongSampleIsCutAndSkippedByItsFullLength) {
  // 40000 words: more than the 16-bit byte lengths hold.
  ASSERT_EQ(LoadTraced(ModuleWithSamples({40000, 10})), LoadResult::kLoaded);
  EXPECT_EQ(InstrumentTable[0].SampleLength, 0xFFFF);
  EXPECT_EQ(InstrumentTable[1].DramStart, 0x10000u);
  EXPECT_EQ(InstrumentTable[1].SampleLength, 20);
  EXPECT_EQ(card().dram.at(0xFFFE), SampleByte(0, 0xFFFE));
  EXPECT_EQ(card().dram.at(0xFFFF), SampleByte(0, 0xFFFE)) << "the last kept byte, repeated";
  for (uint32_t j = 0; j < 20; ++j) EXPECT_EQ(card().dram.at(0x10000 + j), SampleByte(1, j)) << j;
}

// The start of 0x8000 words is 65536 bytes, one more than 16 bits hold. If it wrapped to 0 before
// the range check, the start would look right but a loop of 65534 bytes would remain, so the
// length is the telling value.
TEST_F(Loader, OverlongSampleLoopStaysInsideTheCutSample) {
  TestModule m;
  m.instruments.push_back({.length_words = 0xFFFF, .loop_start = 0x8000, .loop_length = 0x7FFF});
  ASSERT_EQ(LoadBytes(m.Build()), LoadResult::kLoaded);
  EXPECT_EQ(InstrumentTable[0].SampleLength, 0xFFFF);
  EXPECT_EQ(InstrumentTable[0].LoopStart, 0);
  EXPECT_EQ(InstrumentTable[0].LoopLength, 0) << "loop start 65536 lies beyond the cut sample";
}

// The count of 256 does not fit in a byte, and eight channels make each pattern 2048 bytes, 524288
// in all. The checks at 65535 and 65536 lie on either side of a 64 KiB boundary, and the sample
// check shows that the read position is right after so much data.
TEST_F(Loader, PatternTwoHundredFiftyFiveGivesTwoHundredFiftySixPatterns) {
  TestModule m = ModuleWithSamples({8}, "8CHN");
  m.orders[3] = 255;
  ASSERT_EQ(LoadTraced(m), LoadResult::kLoaded);
  EXPECT_EQ(PatternCount, 256);
  ASSERT_EQ(PatternStoreBytes, 256u * 2048);
  EXPECT_EQ(PatternStore[65535], PatternByte(65535));
  EXPECT_EQ(PatternStore[65536], PatternByte(65536));
  EXPECT_EQ(PatternStore[256u * 2048 - 1], PatternByte(256u * 2048 - 1));
  for (uint32_t j = 0; j < 16; ++j) EXPECT_EQ(card().dram.at(j), SampleByte(0, j)) << j;
}

// Offsets inside the module must count from the base. The 1000 bytes of 0xEE in front make a read
// from the file's start stand out.
TEST_F(Loader, FileSourceReadsFromTheBaseOffset) {
  TestModule m = ModuleWithSamples({64, 5});
  m.orders[0] = 2;
  const std::vector<uint8_t> module = m.Build();
  std::vector<uint8_t> file(1000 + module.size(), 0xEE);
  std::copy(module.begin(), module.end(), file.begin() + 1000);
  machine().Dos().SetCurrentDirectory(WriteInFolder("inside.dat", file));

  SelectFileSource("inside.dat", 1000);
  StartTrace();
  ASSERT_EQ(LoadFromSource(), LoadResult::kLoaded);
  const CardTrace card = DecodeCardTrace(trace());
  EXPECT_EQ(PatternCount, 3);
  for (uint32_t i = 0; i < PatternStoreBytes; ++i) ASSERT_EQ(PatternStore[i], PatternByte(i)) << i;
  for (uint32_t j = 0; j < 128; ++j) ASSERT_EQ(card.dram.at(j), SampleByte(0, j)) << j;
  for (uint32_t j = 0; j < 10; ++j) ASSERT_EQ(card.dram.at(129 + j), SampleByte(1, j)) << j;
  FreePatterns();

  // Opened at offset 0 the file has no signature and a 15-instrument header of 0xEE bytes.
  SelectFileSource("inside.dat", 0);
  // The 0xEE bytes ask for 239 patterns and for sample lengths of 0xEEEE words, far more than the
  // file holds. The load still succeeds, because whatever is missing after the header reads as
  // zeros.
  EXPECT_EQ(LoadFromSource(), LoadResult::kLoaded);
  EXPECT_EQ(InstrumentCount, 15);
  FreePatterns();
}

TEST_F(Loader, FileEndingInsideItsHeaderFailsWithCodeTwo) {
  machine().Dos().SetCurrentDirectory(WriteInFolder("empty.mod", {}));
  SelectFileSource("empty.mod", 0);
  EXPECT_EQ(LoadFromSource(), LoadResult::kHeaderTruncated);
  // A base offset past the file's end reads nothing either.
  const std::string dir = WriteInFolder("song.mod", ModuleWithSamples({4}).Build());
  machine().Dos().SetCurrentDirectory(dir);
  // The file has 2116 bytes: 1084 of header, one 1024-byte pattern and an 8-byte sample.
  SelectFileSource("song.mod", 5000);
  EXPECT_EQ(LoadFromSource(), LoadResult::kHeaderTruncated);
}

// The file source has to fill up with zeros just as the memory source does. The cut leaves 60
// bytes of the first sample and nothing of the second, whose 100 bytes and repeated byte lie at
// 101 to 201.
TEST_F(Loader, TruncatedFileLoadsWithZeros) {
  TestModule m = ModuleWithSamples({50, 50});
  std::vector<uint8_t> bytes = m.Build();
  bytes.resize(1084 + 1024 + 60);
  machine().Dos().SetCurrentDirectory(WriteInFolder("short.mod", bytes));
  SelectFileSource("short.mod", 0);
  StartTrace();
  ASSERT_EQ(LoadFromSource(), LoadResult::kLoaded);
  const CardTrace card = DecodeCardTrace(trace());
  for (uint32_t j = 0; j < 60; ++j) EXPECT_EQ(card.dram.at(j), SampleByte(0, j)) << j;
  for (uint32_t j = 60; j < 100; ++j) EXPECT_EQ(card.dram.at(j), 0) << j;
  for (uint32_t j = 0; j <= 100; ++j) EXPECT_EQ(card.dram.at(101 + j), 0) << j;
}

// A recorder for card memory writes at a base no other device uses, for loads
// too large to trace access by access.
class DramRecorder : public platform::IoDevice {
 public:
  static constexpr uint16_t kBase = 0x340;
  // The five claimed ports, base + 0x103 to base + 0x107, cover register select, both halves of
  // the data register and the memory data port.
  explicit DramRecorder(platform::IoBus& bus) : claim_(bus.Claim(kBase + 0x103, 5, this)) {}
  uint8_t Read8(uint16_t) override { return 0; }
  // Register 0x44 replaces the address bits above the low 16 and keeps the rest. A data write is
  // counted at the current address without advancing it, so the writer has to set an address for
  // each byte.
  void Write8(uint16_t port, uint8_t value) override {
    if (port == kBase + 0x103) reg_ = value;
    if (port == kBase + 0x105 && reg_ == 0x44) address_ = (address_ & 0xFFFF) | uint32_t{value} << 16;
    if (port == kBase + 0x107) {
      ++bytes_written;
      highest_address = std::max(highest_address, address_);
    }
  }
  // Register 0x43 replaces only the low 16 bits. The address is kept between writes, so either
  // part may be sent without the other.
  void Write16(uint16_t port, uint16_t value) override {
    if (port == kBase + 0x104 && reg_ == 0x43) address_ = (address_ & 0xFF0000) | value;
  }
  uint32_t bytes_written = 0;
  uint32_t highest_address = 0;

 private:
  platform::PortClaim claim_;
  uint8_t reg_ = 0;
  uint32_t address_ = 0;
};

TEST_F(Loader, SamplesBeyondTheCardsAddressSpaceStaySilent) {
  // Sixteen samples of 65534 bytes (plus one each) fill 1 048 560 bytes; the
  // seventeenth would reach past 1 MiB, an eighteenth of 6 bytes still fits.
  std::vector<uint16_t> lengths(16, 32767);
  lengths.push_back(32767);
  lengths.push_back(3);
  DramRecorder recorder(machine().Bus());
  // The upload goes to whatever base GusPort names, so it has to point at the recorder before the
  // load.
  GusPort = DramRecorder::kBase;
  ASSERT_EQ(LoadBytes(ModuleWithSamples(lengths).Build()), LoadResult::kLoaded);
  EXPECT_EQ(InstrumentTable[15].DramStart, 15u * 65535);
  EXPECT_EQ(InstrumentTable[16].SampleLength, 0);
  EXPECT_EQ(InstrumentTable[17].DramStart, 16u * 65535);
  EXPECT_EQ(InstrumentTable[17].SampleLength, 6);
  EXPECT_EQ(DramNext, 16u * 65535 + 7);
  // DramNext is 1048567 here. An equal count of written bytes shows that the seventeenth sample
  // sent nothing, not even a part that would have fitted.
  EXPECT_EQ(recorder.bytes_written, DramNext);
  EXPECT_LT(recorder.highest_address, 1u << 20);
}

class SmallHeapLoader : public Loader {
 protected:
  // Static, because it is called to make the base class's argument, before the object itself
  // exists.
  static platform::MachineProfile Profile(uint32_t heap) {
    platform::MachineProfile p;
    p.heap_budget_bytes = heap;
    return p;
  }
  explicit SmallHeapLoader(uint32_t heap) : Loader(Profile(heap)) {}
};

// TEST_F needs a fixture it can construct without arguments, so the heap size is fixed here. One
// 1024-byte pattern fits into 16 KiB, but the transfer buffer does not fit beside it.
class HeapForPatternsOnly : public SmallHeapLoader {
 protected:
  HeapForPatternsOnly() : SmallHeapLoader(16 * 1024) {}
};

TEST_F(HeapForPatternsOnly, NoRoomForTheTransferBufferFailsWithCodeThree) {
  ASSERT_EQ(LoadTraced(ModuleWithSamples({10})), LoadResult::kOutOfMemory);
  EXPECT_EQ(LoadError, LoadResult::kOutOfMemory);
  EXPECT_EQ(PatternStore, nullptr);
  EXPECT_EQ(machine().Dos().HeapUsed(), 0u) << "the pattern store is released again";
  EXPECT_TRUE(card().dram.empty());
  EXPECT_EQ(card().pan.size(), 16u) << "the pan step still runs";
}

TEST_F(HeapForPatternsOnly, NoRoomForThePatternsFailsWithCodeThree) {
  TestModule m = ModuleWithSamples({10});
  m.orders[0] = 15;  // 17 KiB of patterns: more than the whole heap
  // Entry 16 makes 17 patterns, 17408 bytes against a heap of 16384. Entry 15 alone would ask for
  // exactly 16384.
  m.orders[1] = 16;
  ASSERT_EQ(LoadTraced(m), LoadResult::kOutOfMemory);
  EXPECT_EQ(PatternStore, nullptr);
  EXPECT_EQ(machine().Dos().HeapUsed(), 0u);
  EXPECT_EQ(card().pan.size(), 16u);
}

class DefaultHeapLoader : public Loader {};

// The second load runs without FreePatterns in between. One pattern is 1024 bytes, so a heap use
// of 1024 and not 2048 shows that the load released the earlier store itself.
TEST_F(DefaultHeapLoader, AnEarlierStoreNobodyReleasedIsNotLost) {
  const TestModule m = ModuleWithSamples({10});
  ASSERT_EQ(LoadBytes(m.Build()), LoadResult::kLoaded);
  ASSERT_EQ(LoadBytes(m.Build()), LoadResult::kLoaded);
  EXPECT_EQ(machine().Dos().HeapUsed(), 1024u);
}

}  // namespace
}  // namespace player_test
