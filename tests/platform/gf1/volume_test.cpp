// The volume law, the pan law and volume ramps, measured in the rendered audio
// and in the volume read back.
#include <gtest/gtest.h>

#include <vector>

#include "card_driver.h"

namespace platform::gf1_test {
namespace {

constexpr double kDc = 100.0 * 256.0;  // a constant sample byte of 100 at 16 bits

class VolumeTest : public ::testing::Test {
 protected:
  VolumeTest() {
    card_.Start();
    card_.PokeBytes(0x1000, std::vector<int8_t>(64, 100));
  }
  // A constant signal from a looped run of equal bytes.
  void PlayDc(uint16_t volume, uint8_t pan) {
    card_.Play(0, {.start = Pos(0x1000),
                   .loop = Pos(0x1000),
                   .end = Pos(0x1000 + 32),
                   .frequency = 194,
                   .volume = volume,
                   .pan = pan});
  }
  void Ramp(uint16_t from, uint8_t start, uint8_t end, uint8_t rate, uint8_t direction) {
    card_.Write16(kVolume, from);
    card_.Write8(kRampRate, rate);
    card_.Write8(kRampStart, start);
    card_.Write8(kRampEnd, end);
    card_.Write8(kRampControl, direction);
  }
  uint16_t Volume() { return card_.Read16(kRead | kVolume); }
  bool RampStopped() { return (card_.Read8(kRead | kRampControl) & kControlStopped) != 0; }

  CardDriver card_;
};

TEST_F(VolumeTest, VolumeWordsGiveThePiecewiseExponentialGain) {
  struct Case {
    uint16_t volume;
    double gain;  // (256 + mantissa) / 2^(24 - exponent)
  };
  // The player's floor, a mid value, and its loudest; then full scale and zero.
  for (const Case& c : {Case{0x4E20, 4.597e-4}, Case{0xB700, 0.044922}, Case{0xD1A0, 0.13770},
                        Case{0xDF80, 0.24609}, Case{0xFFF0, 0.99805}, Case{0x0000, 0.0}}) {
    SCOPED_TRACE(c.volume);
    PlayDc(c.volume, 0);
    const std::vector<int16_t> frames = card_.RunFrames(4);
    const double expected = kDc * c.gain;
    EXPECT_NEAR(Left(frames, 3), expected, std::max(1.0, expected * 1e-3));
    EXPECT_EQ(Right(frames, 3), 0);  // pan 0 mutes the right side
  }
}

TEST_F(VolumeTest, PanLawLowersEachSideInTheLogDomain) {
  struct Case {
    uint8_t pan;
    double left, right;
  };
  // At full volume (index 4095): offsets 116 and 141 at position 7 give indexes 3979 and 3954,
  // i.e. (256 + 139) / 512 and (256 + 114) / 512.
  for (const Case& c : {Case{0, 511.0 / 512, 0.0}, Case{7, 395.0 / 512, 370.0 / 512},
                        Case{8, 370.0 / 512, 395.0 / 512}, Case{15, 0.0, 511.0 / 512}}) {
    SCOPED_TRACE(int{c.pan});
    PlayDc(0xFFF0, c.pan);
    const std::vector<int16_t> frames = card_.RunFrames(4);
    EXPECT_NEAR(Left(frames, 3), kDc * c.left, 1);
    EXPECT_NEAR(Right(frames, 3), kDc * c.right, 1);
  }
}

struct RampCase {
  const char* name;
  uint16_t from;
  uint8_t start, end, direction;
  int frames;  // updates needed at rate 0x3F: ceil(distance / 63)
  uint16_t lands_on;
};

TEST_F(VolumeTest, RampsAtRate0x3FTakeTheirFrameCountAndLandOnTheLimit) {
  const RampCase cases[] = {
      {"fade in from the floor", 0x4E20, 0x4E, 0xDF, kRampUp, 37, 0xDF00},   // 2318 / 63
      {"fade out to the floor", 0xDF80, 0x4E, 0xDF, kRampDown, 37, 0x4E00},  // 2328 / 63
      {"whole range", 0x0000, 0x00, 0xFF, kRampUp, 65, 0xFF00},              // 4080 / 63
  };
  for (const RampCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayDc(c.from, 0);
    Ramp(c.from, c.start, c.end, 0x3F, c.direction);
    card_.RunFrames(c.frames - 1);
    EXPECT_FALSE(RampStopped());
    card_.RunFrames(1);
    EXPECT_TRUE(RampStopped());
    EXPECT_EQ(Volume(), c.lands_on);
    card_.RunFrames(10);
    EXPECT_EQ(Volume(), c.lands_on);
  }
}

TEST_F(VolumeTest, FadeInIsHeardRisingFrameByFrame) {
  PlayDc(0x4E20, 0);
  Ramp(0x4E20, 0x4E, 0xDF, 0x3F, kRampUp);
  const std::vector<int16_t> frames = card_.RunFrames(40);
  EXPECT_NEAR(Left(frames, 0), kDc * 4.597e-4, 1);  // the first frame still at the start volume
  for (int n = 1; n < 38; ++n) EXPECT_GT(Left(frames, n), Left(frames, n - 1)) << n;
  EXPECT_NEAR(Left(frames, 37), kDc * 496.0 / 2048, 1);  // 0xDF00: index 0xDF0
  EXPECT_EQ(Left(frames, 39), Left(frames, 37));
}

TEST_F(VolumeTest, RampRateHighBitsSpaceTheSteps) {
  struct Case {
    uint8_t rate;
    int interval;
    uint16_t step_word;  // step << 4
  };
  for (const Case& c :
       {Case{0x3F, 1, 0x3F0}, Case{0x7F, 8, 0x3F0}, Case{0xBF, 64, 0x3F0}, Case{0xC1, 512, 0x10}}) {
    SCOPED_TRACE(int{c.rate});
    PlayDc(0x8000, 0);
    Ramp(0x8000, 0x10, 0xF0, c.rate, kRampUp);
    card_.RunFrames(c.interval - 1);
    EXPECT_EQ(Volume(), 0x8000);
    card_.RunFrames(1);
    EXPECT_EQ(Volume(), 0x8000 + c.step_word);
  }
}

TEST_F(VolumeTest, RampsStartedOutsideTheirLimits) {
  struct Case {
    const char* name;
    uint16_t from;
    uint8_t direction;
    uint16_t after_one;
    bool stopped;
  };
  // Limits 0x4E .. 0xDF. The comparison is one-sided: beyond the far limit the first step snaps to it.
  const Case cases[] = {
      {"up from above the end snaps down to it", 0xE800, kRampUp, 0xDF00, true},
      {"down from below the start snaps up to it", 0x3000, kRampDown, 0x4E00, true},
      {"up from below the start ramps through it", 0x3000, kRampUp, 0x33F0, false},
      {"down from above the end ramps through it", 0xE800, kRampDown, 0xE410, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayDc(c.from, 0);
    Ramp(c.from, 0x4E, 0xDF, 0x3F, c.direction);
    card_.RunFrames(1);
    EXPECT_EQ(Volume(), c.after_one);
    EXPECT_EQ(RampStopped(), c.stopped);
  }
}

TEST_F(VolumeTest, RampRunsOnAStoppedVoiceWhichStaysSilent) {
  PlayDc(0xDF80, 0);
  card_.Write8(kVoiceControl, kStop);
  Ramp(0xDF80, 0x4E, 0xDF, 0x3F, kRampDown);
  const std::vector<int16_t> frames = card_.RunFrames(37);
  EXPECT_EQ(Volume(), 0x4E00);
  for (int16_t value : frames) ASSERT_EQ(value, 0);
}

TEST_F(VolumeTest, LoopedRampsRestartOrTurnAtTheLimit) {
  // 0x4000 up to 0x5000 in steps of 0x3F0: the fifth step reaches the end.
  PlayDc(0x4000, 0);
  Ramp(0x4000, 0x40, 0x50, 0x3F, kRampUp | kControlLoop);
  card_.RunFrames(5);
  EXPECT_EQ(Volume(), 0x4000);
  EXPECT_FALSE(RampStopped());
  Ramp(0x4000, 0x40, 0x50, 0x3F, kRampUp | kControlLoop | kControlBidirectional | kControlIrqEnable);
  card_.RunFrames(5);
  EXPECT_EQ(Volume(), 0x5000);
  EXPECT_EQ(card_.Read8(kRead | kRampControl), kControlIrqPending | kControlIrqEnable | kControlDecreasing |
                                                   kControlBidirectional | kControlLoop);
  card_.RunFrames(1);
  EXPECT_EQ(Volume(), 0x5000 - 0x3F0);
}

}  // namespace
}  // namespace platform::gf1_test
