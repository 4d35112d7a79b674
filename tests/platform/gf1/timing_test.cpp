// The frame clock, lazy rendering, changes of the active-voice count, and the
// conditions under which the card is silent.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "card_driver.h"

namespace platform::gf1_test {
namespace {

constexpr Picoseconds kUs = kPicosecondsPerMicrosecond;

// Counts from time zero at one fixed voice count. After a change of count the result serves
// instead as a distance from the frame where the new spacing begins, as in boundary +
// FrameTime(500, 28).
Picoseconds FrameTime(uint64_t n, uint64_t voices) { return EventTime(n, voices, kGf1RateNumeratorHz); }

// Rendering is lazy, so the clock's move is followed by an explicit render before frames are
// counted. A frame due exactly at t is rendered too. The wait is the distance from now, so t must
// not lie in the past.
void WaitUntil(CardDriver& card, Picoseconds t) {
  card.machine.Wait(t - card.machine.Now());
  card.Card().RenderUpTo(card.machine.Now());
}

TEST(Gf1Timing, FramesFallOnTheirExactTimes) {
  CardDriver card;
  WaitUntil(card, FrameTime(1000, 14) - 1);
  EXPECT_EQ(card.Card().FramesRendered(), 1000u);  // frames 0 .. 999
  WaitUntil(card, FrameTime(1000, 14));
  EXPECT_EQ(card.Card().FramesRendered(), 1001u);
  // 44100 frames a second, exactly.
  EXPECT_EQ(FrameTime(44100, 14), kPicosecondsPerSecond);
  WaitUntil(card, kPicosecondsPerSecond);
  // Frame 0 falls at time zero and frame 44100 at exactly one second, so both ends count: 44100 +
  // 1.
  EXPECT_EQ(card.Card().FramesRendered(), 44101u);
  std::vector<int16_t> output;
  EXPECT_EQ(card.Card().TakeOutput(output), 44101u);
  EXPECT_EQ(output.size(), 2u * 44101);
  EXPECT_EQ(card.Card().TakeOutput(output), 0u);  // drained
}

TEST(Gf1Timing, RegisterWriteLandsOnTheFirstFrameAfterIt) {
  // With ISA prices: the register select costs 1 us, the data write another; the write lands
  // at the end of its bus cycle.
  for (const Picoseconds offset : {Picoseconds{-1}, Picoseconds{0}}) {
    SCOPED_TRACE(offset);
    CardDriver card{MachineProfile{}};
    card.Start();
    card.PokeBytes(0x1000, std::vector<int8_t>(64, 100));
    card.Play(0, {.start = Pos(0x1000), .loop = Pos(0x1000), .end = Pos(0x1020), .volume = 0xD1A0});
    std::vector<int16_t> frames;
    card.Card().TakeOutput(frames);
    frames.clear();
    // The count of frames so far is also the number of the next one. With the output just drained,
    // index 0 of the next batch is this frame, hence the subtraction wherever a frame is looked up
    // below.
    const uint64_t first = card.Card().FramesRendered();
    const uint64_t k = first + 200;
    // Write16 spends 2 us on its two bus cycles, so starting that much early ends it at the wanted
    // offset from frame k. The assertion after it guards this, since the comparison means nothing
    // if the write lands elsewhere.
    WaitUntil(card, FrameTime(k, 14) + offset - 2 * kUs);
    card.Write16(kVolume, 0xDF80);
    ASSERT_EQ(card.machine.Now(), FrameTime(k, 14) + offset);
    WaitUntil(card, FrameTime(k + 2, 14));
    card.Card().TakeOutput(frames);
    // Frame k - 1 precedes the write and k + 1 follows it for both offsets. Only frame k hangs on
    // the picosecond, so its neighbours supply the two levels to compare it with.
    const int16_t quiet = Left(frames, k - 1 - first);
    const int16_t loud = Left(frames, k + 1 - first);
    EXPECT_LT(quiet, loud);
    // A write at the frame's own time comes after it; one picosecond earlier, before it.
    EXPECT_EQ(Left(frames, k - first), offset == 0 ? quiet : loud);
  }
}

TEST(Gf1Timing, VoiceCountChangeKeepsEveryFrameAndRespacesFromTheNextBoundary) {
  CardDriver card;
  card.Start();
  const uint32_t start = Pos(0x1000);
  // The end lies far past anything played here, so the voice never loops and its final position is
  // a plain product of frames and step.
  card.Play(0, {.start = start, .loop = start, .end = Pos(0xF0000), .frequency = 1024});
  const uint64_t played_from = card.Card().FramesRendered();
  // Half-way between frames 1000 and 1001, switch to 28 voices.
  WaitUntil(card, FrameTime(1000, 14) + 5 * kUs);
  card.Write8(kActiveVoices, 0xDB);
  EXPECT_EQ(card.Card().OutputRateHz(), 22050u);
  // Frame 1001 comes at the old spacing; from there frames are 28 voice slots apart.
  const Picoseconds boundary = FrameTime(1001, 14);
  // The write came 5 us into a frame of about 22.7 us; the frame already due keeps its time.
  EXPECT_EQ(card.Card().NextFrameTime(), boundary);
  WaitUntil(card, boundary + FrameTime(500, 28) - 1);
  // The boundary frame is number 1001, so the 500th after it is number 1501: just before its time
  // 1501 frames exist, at its time 1502.
  EXPECT_EQ(card.Card().FramesRendered(), 1501u);
  WaitUntil(card, boundary + FrameTime(500, 28));
  EXPECT_EQ(card.Card().FramesRendered(), 1502u);
  // And back to 14 voices.
  WaitUntil(card, boundary + FrameTime(600, 28) + 3 * kUs);
  card.Write8(kActiveVoices, 0xCD);
  // The write falls 3 us past the 600th frame after the boundary, so the 601st still comes at the
  // 28-voice spacing and the closer one starts there.
  const Picoseconds second = boundary + FrameTime(601, 28);
  WaitUntil(card, second + FrameTime(1000, 14));
  // 1001 frames before the first boundary, 601 from there to the second, 1000 more, and the one
  // due exactly at the end: 2603.
  EXPECT_EQ(card.Card().FramesRendered(), 1001u + 601 + 1000 + 1);
  // Every frame moved the voice once: none lost, none doubled.
  EXPECT_EQ(card.ReadPosition(kAddressHigh), start + (card.Card().FramesRendered() - played_from) * 512);
}

TEST(Gf1Timing, SilentUnlessRunningWithTheDacAndLineOutputOn) {
  struct Case {
    const char* name;
    uint8_t mixer;
    uint8_t reset;  // written after the driver's start
    bool audible;
    bool moves;
  };
  // Sound and movement are expected separately: turning the line output off silences a voice that
  // runs on, while the last two cases also hold it in place.
  const Case cases[] = {
      {"running, line input off", 0x01, 0x03, true, true},
      {"line output off", 0x02, 0x03, false, true},
      {"DAC off", 0x00, 0x01, false, false},
      {"held in reset", 0x00, 0x00, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CardDriver card;
    card.Start();
    card.PokeBytes(0x1000, std::vector<int8_t>(64, 100));
    card.machine.PortWrite8(card.base, c.mixer);
    card.Write8(kReset, c.reset);
    // Frequency 1024 moves a voice 512 units a frame, so 194 moves it 97. A hundred frames cover
    // 9700 of the loop's 16384 units, so a moving voice cannot be back at its start when compared.
    card.Play(0, {.start = Pos(0x1000), .loop = Pos(0x1000), .end = Pos(0x1020), .frequency = 194});
    const std::vector<int16_t> frames = card.RunFrames(100);
    bool any_sound = false;
    for (int16_t value : frames) any_sound |= value != 0;
    EXPECT_EQ(any_sound, c.audible);
    EXPECT_EQ(card.ReadPosition(kAddressHigh) != Pos(0x1000), c.moves);
  }
}

TEST(Gf1Timing, VoicesAboveTheActiveCountAreNeitherHeardNorMoved) {
  CardDriver card;
  card.Start();
  card.PokeBytes(0x1000, std::vector<int8_t>(64, 100));
  // Voices count from 0, so this is the fifteenth, just outside the 14 active after Start. Writing
  // 0xCE below, one above the 0xCD that selects 14, brings it in.
  card.Play(14, {.start = Pos(0x1000), .loop = Pos(0x1000), .end = Pos(0x1020), .frequency = 194});
  std::vector<int16_t> frames = card.RunFrames(100);
  for (int16_t value : frames) ASSERT_EQ(value, 0);
  EXPECT_EQ(card.ReadPosition(kAddressHigh), Pos(0x1000));
  card.Write8(kActiveVoices, 0xCE);
  frames = card.RunFrames(100);
  EXPECT_NE(Left(frames, 99), 0);
  EXPECT_NE(card.ReadPosition(kAddressHigh), Pos(0x1000));
}

TEST(Gf1Timing, RenderingInOneGoOrFrameByFrameGivesTheSameAudio) {
  // Long runs take the mixer's four-frame path, single frames its one-frame path.
  auto program = [](CardDriver& card) {
    card.Start();
    card.PokeBytes(0, NoiseBytes(4096, 7));
    card.Play(0, {.start = Pos(10, 77),
                  .loop = Pos(0),
                  .end = Pos(4000),
                  .frequency = 389,
                  .volume = 0xD1A0,
                  .pan = 3});
    // Voice 1 starts 812 units below its end and moves about 771 a frame, so it turns round on its
    // second step, and again several times within the 3000 frames.
    card.Play(1, {.start = Pos(3000),
                  .loop = Pos(2000),
                  .end = Pos(3001, 300),
                  .frequency = 1543,
                  .volume = 0xC300,
                  .pan = 12,
                  .mode = kRunLooped | kControlBidirectional});
  };
  CardDriver at_once;
  program(at_once);
  const std::vector<int16_t> whole = at_once.RunFrames(3000);
  CardDriver one_by_one;
  program(one_by_one);
  std::vector<int16_t> pieces;
  for (int n = 0; n < 3000; ++n) {
    const std::vector<int16_t> frame = one_by_one.RunFrames(1);
    pieces.insert(pieces.end(), frame.begin(), frame.end());
  }
  EXPECT_EQ(pieces, whole);
  int16_t loudest = 0;
  for (int16_t value : whole) loudest = std::max<int16_t>(loudest, value);
  EXPECT_GT(loudest, 1000);  // not a comparison of two silences
}

TEST(Gf1Timing, VoicesMixIntoOneClampedSum) {
  CardDriver card;
  card.Start();
  card.PokeBytes(0x1000, std::vector<int8_t>(64, 100));
  card.PokeBytes(0x2000, std::vector<int8_t>(64, -30));
  card.Play(0, {.start = Pos(0x1000), .loop = Pos(0x1000), .end = Pos(0x1020), .volume = 0xFFF0});
  card.Play(1, {.start = Pos(0x2000), .loop = Pos(0x2000), .end = Pos(0x2020), .volume = 0xFFF0});
  EXPECT_NEAR(Left(card.RunFrames(1), 0), 70 * 256 * 511.0 / 512, 1);
  card.Play(2, {.start = Pos(0x1000), .loop = Pos(0x1000), .end = Pos(0x1020), .volume = 0xFFF0});
  EXPECT_EQ(Left(card.RunFrames(1), 0), 32767);  // 170 x 256 overflows 16 bits
}

}  // namespace
}  // namespace platform::gf1_test
