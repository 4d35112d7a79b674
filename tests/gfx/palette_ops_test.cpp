// Palette loading, fading, rotation and mixing: what reaches the DAC ports.
#include "gfx/palette_ops.h"

#include <vector>

#include "gfx_fixture.h"

namespace {
using platform::PortAccess;
using platform::PortDirection;

// On a VGA, the entry number goes to the index port, then its red, green and blue bytes go to the
// data port one after another. One palette entry therefore costs four writes, the figure behind
// the counts in these tests.
constexpr uint16_t kIndexPort = 0x3C8;
constexpr uint16_t kDataPort = 0x3C9;

// Entry n holds a triple no other entry holds.
Palette NumberedPalette() {
  Palette palette{};
  for (int n = 0; n < 256; ++n) {
    // The low six and the high two bits of n go into separate components: entry 200 becomes 8, 3,
    // 33. No component exceeds 63, the largest value a six-bit DAC component can hold, so the DAC
    // can be compared with the palette byte for byte.
    palette[n * 3] = static_cast<uint8_t>(n & 63);
    palette[n * 3 + 1] = static_cast<uint8_t>(n >> 6);
    palette[n * 3 + 2] = 33;
  }
  return palette;
}

class PaletteOpsTest : public GfxTest {
 protected:
  // The writes keep the order in which they were made, so tests can find a given entry's bytes by
  // position.
  std::vector<PortAccess> Writes() const {
    std::vector<PortAccess> writes;
    for (const PortAccess& access : trace_) {
      // The DAC's ports only: the timer's end-of-interrupt writes are not ours.
      const bool dac = access.port == kIndexPort || access.port == kDataPort;
      if (access.direction == PortDirection::kWrite && dac) writes.push_back(access);
    }
    return writes;
  }
  // The bus records straight into trace_, so a test can clear the vector between calls and go on
  // recording.
  void Trace() { machine_.Bus().SetTrace(&trace_); }
  // The DAC entry's triple, compared with the palette entry it should hold.
  void ExpectDacEntryFrom(int entry, const Palette& palette, int source) {
    const auto& dac = machine_.Vga().Dac();
    for (int component = 0; component < 3; ++component) {
      EXPECT_EQ(dac[entry * 3 + component], palette[source * 3 + component]) << "entry " << entry;
    }
  }
  std::vector<PortAccess> trace_;
};

TEST_F(PaletteOpsTest, SetPaletteRangeWritesIndexThenThreeComponentsPerEntry) {
  const Palette palette = NumberedPalette();
  Trace();
  SetPaletteRange(palette, 200, 201);
  const std::vector<PortAccess> writes = Writes();
  ASSERT_EQ(writes.size(), 8u);
  const uint16_t expected_ports[] = {kIndexPort, kDataPort, kDataPort, kDataPort};
  // Positions 0 and 4 are the index writes; the three after each are data.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(writes[i].port, expected_ports[i % 4]) << i;
  EXPECT_EQ(writes[0].value, 200);
  EXPECT_EQ(writes[4].value, 201);
  ExpectDacEntryFrom(200, palette, 200);
  ExpectDacEntryFrom(201, palette, 201);
}

TEST_F(PaletteOpsTest, SetPaletteRangeFirstEqualLastWritesOneEntryFirstAboveLastNothing) {
  const Palette palette = NumberedPalette();
  Trace();
  SetPaletteRange(palette, 7, 7);
  EXPECT_EQ(Writes().size(), 4u);
  trace_.clear();
  SetPaletteRange(palette, 8, 7);
  SetPaletteRange(palette, 255, 0);
  // This looks at the raw trace, not at Writes(), so an inverted range must cause no port access
  // of any kind.
  EXPECT_TRUE(trace_.empty());
}

TEST_F(PaletteOpsTest, SetPaletteLoadsAll256Entries) {
  const Palette palette = NumberedPalette();
  Trace();
  SetPalette(palette);
  EXPECT_EQ(Writes().size(), 1024u);
  EXPECT_EQ(machine_.Vga().Dac(), palette);
}

TEST_F(PaletteOpsTest, RotatePaletteRangeCountsFromTheEntryItself) {
  const Palette palette = NumberedPalette();
  struct Case {
    uint8_t shift;
    std::function<int(int)> source;
  };
  // Entry e shows source 16 + (shift + e) mod 128, where 128 is the size of the range. The sum
  // uses e itself, not its distance from 16. For shift 113, entry 143 gives 256 mod 128 = 0, so it
  // shows entry 16.
  const Case cases[] = {
      // At shift 0 the range 16..143 already shows turned by 16.
      {0, [](int e) { return e <= 127 ? e + 16 : e - 112; }},
      // 112 + e = e + 128 - 16: every entry from itself.
      {112, [](int e) { return e; }},
      {113, [](int e) { return e == 143 ? 16 : e + 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.shift));
    Trace();
    // The writes of the previous case are still in the vector and would spoil the count below.
    trace_.clear();
    RotatePaletteRange(palette, 16, 143, c.shift);
    EXPECT_EQ(Writes().size(), 128u * 4);
    for (int e = 16; e <= 143; ++e) ExpectDacEntryFrom(e, palette, c.source(e));
  }
}

TEST_F(PaletteOpsTest, RotatePaletteRangeLeavesOtherEntriesAndSkipsAnEmptyRange) {
  const Palette palette = NumberedPalette();
  // Plain auto makes a copy, so these values stay as they were while the rotation changes the DAC.
  const auto before = machine_.Vga().Dac();
  Trace();
  RotatePaletteRange(palette, 200, 100, 5);
  EXPECT_TRUE(trace_.empty());
  RotatePaletteRange(palette, 192, 223, 31);
  // 31 + e mod 32 for e = 192: 31, so entry 192 shows 223 and 193 shows 192.
  ExpectDacEntryFrom(192, palette, 223);
  ExpectDacEntryFrom(193, palette, 192);
  // The entries just outside 192..223 show whether the rotation oversteps either end.
  EXPECT_EQ(machine_.Vga().Dac()[191 * 3], before[191 * 3]);
  EXPECT_EQ(machine_.Vga().Dac()[224 * 3], before[224 * 3]);
}

TEST_F(PaletteOpsTest, FadeInPaletteRisesIn64StepsOf256BlankingWaits) {
  struct Case {
    uint8_t value;
    std::function<int(int)> shown_at_step;
  };
  // A component shows value * step / 63, rounded down. A value of 1 stays at 0 through step 62 (62
  // / 63) and appears only at step 63, while 40 is at 20 by step 32 (1280 / 63). The last step
  // gives the palette's own value.
  const Case cases[] = {
      {63, [](int step) { return step; }},
      {1, [](int step) { return step == 63 ? 1 : 0; }},
      {40, [](int step) { return 40 * step / 63; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.value));
    Palette palette{};
    palette.fill(c.value);
    trace_.clear();
    Trace();
    const platform::Picoseconds start = machine_.Now();
    FadeInPalette(palette);
    machine_.Bus().SetTrace(nullptr);
    const std::vector<PortAccess> writes = Writes();
    ASSERT_EQ(writes.size(), 64u * 256 * 4);
    for (int step = 0; step < 64; ++step) {
      for (int entry = 0; entry < 256; ++entry) {
        // Each step rewrites all 256 entries at four writes apiece, so step 2, entry 3 begins at
        // (512 + 3) * 4 = 2060.
        const size_t at = (static_cast<size_t>(step) * 256 + entry) * 4;
        ASSERT_EQ(writes[at].port, kIndexPort);
        ASSERT_EQ(writes[at].value, entry);
        for (int component = 1; component <= 3; ++component) {
          ASSERT_EQ(writes[at + component].port, kDataPort);
          ASSERT_EQ(writes[at + component].value, c.shown_at_step(step)) << "step " << step;
        }
      }
    }
    // Each step waits 256 blanking intervals first: about 256 scan lines, a
    // vertical blank of 49 lines more at most.
    const platform::Picoseconds line = platform::Vga::LineStart(1);
    platform::Picoseconds previous_end = start;
    for (int step = 0; step < 64; ++step) {
      // The gap runs from the last write of one step to the first of the next, which leaves out
      // the time spent writing. Step 0 is measured from the call itself, so the fade has to wait
      // before its first step as well.
      const platform::Picoseconds gap = writes[static_cast<size_t>(step) * 1024].time - previous_end;
      EXPECT_GT(gap, 255 * line) << "step " << step;
      EXPECT_LT(gap, (257 + 49) * line) << "step " << step;
      previous_end = writes[static_cast<size_t>(step) * 1024 + 1023].time;
    }
  }
}

TEST_F(PaletteOpsTest, BlendPaletteWeightsNeverGiveAnInputBack) {
  Palette all63{};
  all63.fill(63);
  const Palette all0{};
  struct Case {
    const Palette& a;
    const Palette& b;
    uint8_t weight;
    uint8_t expected;
  };
  // The weights are 127 - weight for a and weight for b. They add up to 127 while the shift
  // divides by 128, so even two equal inputs of 63 come out as 62.
  const Case cases[] = {
      {all63, all0, 0, 62},   // 63 * 127 >> 7
      {all63, all0, 64, 31},  // 63 * 63 >> 7
      {all63, all0, 127, 0},  {all0, all63, 0, 0},
      {all0, all63, 127, 62}, {all63, all63, 64, 62},  // (63 * 63 + 63 * 64) >> 7
  };
  Trace();
  for (const Case& c : cases) {
    Palette out{};
    BlendPalette(c.a, c.b, out, c.weight);
    for (uint8_t byte : out) ASSERT_EQ(byte, c.expected) << "weight " << static_cast<int>(c.weight);
  }
  EXPECT_TRUE(trace_.empty());
}

TEST_F(PaletteOpsTest, BlendPaletteMayWriteIntoItsInput) {
  Palette a = NumberedPalette();
  Palette white{};
  white.fill(63);
  const Palette original = a;
  // Output and first input are the same array here. The result must match one worked out from the
  // untouched copy: a 33 becomes (33 * 63 + 63 * 64) >> 7 = 47.
  BlendPalette(a, white, a, 64);
  for (size_t k = 0; k < a.size(); ++k) {
    EXPECT_EQ(a[k], (original[k] * 63 + 63 * 64) >> 7) << k;
  }
}
}  // namespace
