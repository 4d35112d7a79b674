// Voice positions: pitch from the frequency control, the stop at a one-shot's
// end, loop wraps, turns, interpolation and the 1 MiB address space.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "card_driver.h"

namespace platform::gf1_test {
namespace {

// Full scale with pan 0: the left side carries byte x 256 x 511/512.
double FullScale(double byte_value) { return byte_value * 256.0 * 511.0 / 512.0; }

class BoundaryTest : public ::testing::Test {
 protected:
  BoundaryTest() { card_.Start(); }
  CardDriver card_;
};

struct PitchCase {
  uint16_t frequency;
  uint32_t step_per_frame;  // 1/512 sample
};

TEST_F(BoundaryTest, FrequencyControlSetsTheStepPerFrame) {
  // FC / 1024 samples per frame; bit 0 is dropped, so 195 plays as 194.
  for (const PitchCase& c : {PitchCase{194, 97}, PitchCase{195, 97}, PitchCase{97, 48}, PitchCase{771, 385},
                             PitchCase{1024, 512}, PitchCase{2048, 1024}, PitchCase{0, 0}}) {
    SCOPED_TRACE(c.frequency);
    const uint32_t start = Pos(0x1000, 3);
    card_.Play(0,
               {.start = start, .loop = Pos(0x1000), .end = Pos(0x1000 + 60000), .frequency = c.frequency});
    card_.RunFrames(1000);
    EXPECT_EQ(card_.ReadPosition(kAddressHigh), start + 1000 * c.step_per_frame);
  }
}

TEST_F(BoundaryTest, LoopedSquareWaveAtFrequency194SoundsAtItsPitch) {
  // 64-byte square wave: one period is 64 x 512 / 97 = 337.8 frames, 130.55 periods a second.
  std::vector<int8_t> square(64);
  for (int i = 0; i < 64; ++i) square[i] = i < 32 ? 100 : -100;
  card_.PokeBytes(0x4000, square);
  card_.Play(0, {.start = Pos(0x4000), .loop = Pos(0x4000), .end = Pos(0x4000 + 64), .frequency = 194});
  const std::vector<int16_t> frames = card_.RunFrames(44100);
  int rising = 0;
  for (size_t n = 1; n < 44100; ++n) rising += Left(frames, n - 1) < 0 && Left(frames, n) >= 0;
  EXPECT_GE(rising, 130);
  EXPECT_LE(rising, 131);
}

TEST_F(BoundaryTest, OneShotStopsAtItsEndAndRestsThere) {
  std::vector<int8_t> sample(101, 64);
  card_.PokeBytes(0x2000, sample);
  const uint32_t end = Pos(0x2000 + 100);
  card_.Play(3, {.start = Pos(0x2000), .loop = Pos(0x2000), .end = end, .frequency = 194, .mode = kRunOnce});
  // 100 bytes at 97/512 per frame: the advance of frame 527 reaches the end (528 x 97 >= 51200).
  std::vector<int16_t> frames = card_.RunFrames(527);
  EXPECT_EQ(card_.Read8(kRead | kVoiceControl), kRunOnce);
  EXPECT_EQ(card_.ReadPosition(kAddressHigh), Pos(0x2000) + 527 * 97);
  std::vector<int16_t> more = card_.RunFrames(1);
  EXPECT_NEAR(Left(more, 0), FullScale(64), 1);  // the last frame still sounds
  EXPECT_EQ(card_.Read8(kRead | kVoiceControl), kControlStopped);
  EXPECT_EQ(card_.ReadPosition(kAddressHigh), end);
  more = card_.RunFrames(1000);
  for (int16_t value : more) ASSERT_EQ(value, 0);
  EXPECT_EQ(card_.ReadPosition(kAddressHigh), end);
}

TEST_F(BoundaryTest, LoopWrapKeepsTheOvershoot) {
  const uint32_t loop = Pos(0x3000), end = Pos(0x3000 + 10);
  // From 9.500 one whole sample lands at 10.500: the wrap goes to loop start + 0.500.
  card_.Play(0, {.start = Pos(0x3009, 500), .loop = loop, .end = end, .frequency = 1024});
  card_.RunFrames(1);
  EXPECT_EQ(card_.ReadPosition(kAddressHigh), Pos(0x3000, 500));
  // Over many wraps nothing is lost: the position is the start plus n steps, modulo the loop length.
  const uint32_t start = Pos(0x3004, 17);
  card_.Play(0, {.start = start, .loop = loop, .end = end, .frequency = 194});
  card_.RunFrames(10'000);
  EXPECT_EQ(card_.ReadPosition(kAddressHigh), loop + (start - loop + 10'000 * 97) % (end - loop));
  EXPECT_EQ(card_.Read8(kRead | kVoiceControl), kRunLooped);
}

TEST_F(BoundaryTest, InterpolationLeansTowardsTheByteAtTheLoopEndNotTheLoopStart) {
  // Loop bytes are 0, the byte at the end address is 100: between the last byte and the end
  // the sound glides towards 100.
  std::vector<int8_t> bytes(11, 0);
  bytes[10] = 100;
  card_.PokeBytes(0x5000, bytes);
  for (const uint32_t fraction : {0u, 128u, 256u, 511u}) {
    SCOPED_TRACE(fraction);
    card_.Play(0, {.start = Pos(0x5009, fraction), .loop = Pos(0x5000), .end = Pos(0x500A), .frequency = 0});
    const std::vector<int16_t> frames = card_.RunFrames(2);
    EXPECT_NEAR(Left(frames, 1), FullScale(100.0 * fraction / 512.0), 1);
  }
}

TEST_F(BoundaryTest, BidirectionalLoopTurnsAtBothEnds) {
  const uint32_t loop = Pos(0x6000), end = Pos(0x6010);
  card_.Play(0, {.start = Pos(0x600F, 256),
                 .loop = loop,
                 .end = end,
                 .frequency = 1024,
                 .mode = kRunLooped | kControlBidirectional});
  card_.RunFrames(1);  // 15.256 + 1 = 16.256: half a sample past the end, reflected
  EXPECT_EQ(card_.ReadPosition(kAddressHigh), Pos(0x600F, 256));
  EXPECT_EQ(card_.Read8(kRead | kVoiceControl), kRunLooped | kControlBidirectional | kControlDecreasing);
  card_.RunFrames(16);  // down to 0.256, then 0.256 - 1: half a sample below the start, reflected
  EXPECT_EQ(card_.ReadPosition(kAddressHigh), Pos(0x6000, 256));
  EXPECT_EQ(card_.Read8(kRead | kVoiceControl), kRunLooped | kControlBidirectional);
}

TEST_F(BoundaryTest, BackwardOneShotStopsAtTheLoopStart) {
  card_.Play(0, {.start = Pos(0x7004),
                 .loop = Pos(0x7000),
                 .end = Pos(0x7010),
                 .frequency = 2048,
                 .mode = kRunOnce | kControlDecreasing});
  card_.RunFrames(1);
  EXPECT_EQ(card_.ReadPosition(kAddressHigh), Pos(0x7002));
  card_.RunFrames(1);
  EXPECT_EQ(card_.ReadPosition(kAddressHigh), Pos(0x7000));
  EXPECT_EQ(card_.Read8(kRead | kVoiceControl), kControlDecreasing | kControlStopped);
}

TEST_F(BoundaryTest, StopWriteFreezesThePositionAndSilencesTheVoice) {
  std::vector<int8_t> sample(200, 50);
  card_.PokeBytes(0x8000, sample);
  card_.Play(0, {.start = Pos(0x8000), .loop = Pos(0x8000), .end = Pos(0x8000 + 199), .frequency = 194});
  card_.RunFrames(100);
  card_.Write8(kVoiceControl, kStop);
  const uint32_t stopped_at = card_.ReadPosition(kAddressHigh);
  EXPECT_EQ(stopped_at, Pos(0x8000) + 100 * 97);
  const std::vector<int16_t> frames = card_.RunFrames(100);
  for (int16_t value : frames) ASSERT_EQ(value, 0);
  EXPECT_EQ(card_.ReadPosition(kAddressHigh), stopped_at);
  EXPECT_EQ(card_.Read8(kRead | kVoiceControl), kStop);
}

TEST(Gf1Memory, LastByteInterpolatesTowardsByteZero) {
  CardDriver card;
  card.Start();
  card.Poke(0xFFFFF, 0);
  card.Poke(0, 100);
  // A frequency of 0 holds the voice at the top of the address space.
  card.Play(0, {.start = Pos(0xFFFFF, 256), .loop = Pos(0), .end = Pos(0xFFFFF, 511), .frequency = 0});
  EXPECT_NEAR(Left(card.RunFrames(1), 0), FullScale(50), 1);
}

TEST(Gf1Memory, SmallCardDropsWritesBeyondItsMemoryAndReadsThemAsZero) {
  MachineProfile profile = FreePorts();
  profile.card_dram_bytes = 256 * 1024;
  CardDriver card(profile);
  card.Start();
  card.Poke(0x3FFFF, 0x5A);
  card.Poke(0x40000, 0x77);
  card.Poke(0xFFFFF, 0x77);
  card.Poke(0, 100);
  EXPECT_EQ(card.Peek(0x3FFFF), 0x5A);
  EXPECT_EQ(card.Peek(0x40000), 0);
  EXPECT_EQ(card.Peek(0xFFFFF), 0);
  // A voice in the missing memory hears zeros, and its partner across the 1 MiB wrap is byte 0.
  card.Play(0, {.start = Pos(0x40000, 256), .loop = Pos(0x40000), .end = Pos(0x40010), .frequency = 0});
  EXPECT_EQ(Left(card.RunFrames(1), 0), 0);
  card.Play(0, {.start = Pos(0xFFFFF, 256), .loop = Pos(0), .end = Pos(0xFFFFF, 511), .frequency = 0});
  EXPECT_NEAR(Left(card.RunFrames(1), 0), FullScale(50), 1);
}

}  // namespace
}  // namespace platform::gf1_test
