// The mixer's versions: each makes the bytes of the frame-by-frame arithmetic
// for every step, start fraction and run length, and the mute mask leaves a
// voice out of the mix without changing how it runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card_driver.h"
#include "platform/gf1_mixer.h"
#include "platform/private/gf1_mix_run.h"

namespace platform::gf1_test {
namespace {

class MixerPathTest : public ::testing::TestWithParam<Gf1MixerPath> {
 protected:
  void SetUp() override {
    if (!Gf1MixerPathSupported(GetParam()))
      GTEST_SKIP() << "the " << Gf1MixerPathName(GetParam()) << " mixer: this processor lacks it";
  }
};

std::string PathName(const ::testing::TestParamInfo<Gf1MixerPath>& info) {
  return std::string(Gf1MixerPathName(info.param));
}

INSTANTIATE_TEST_SUITE_P(EveryPath, MixerPathTest, ::testing::ValuesIn(kGf1MixerPaths), PathName);

// The mixer's memory: noisy bytes over the whole space, the tail as the card keeps it.
std::vector<int8_t> NoisyMemory() {
  std::vector<int8_t> memory = NoiseBytes(kGf1AddressSpaceBytes, 2024);
  memory.resize(kGf1AddressSpaceBytes + kGf1MemoryTailBytes, 0);
  memory[kGf1AddressSpaceBytes] = memory[0];
  return memory;
}

TEST_P(MixerPathTest, RunsMatchTheFrameByFrameArithmetic) {
  static const std::vector<int8_t> memory = NoisyMemory();
  const Gf1MixRun mix_run = Gf1MixRunFor(GetParam());
  // Steps around the limits of the one-load groups (1024 for eight frames,
  // 2389 for four), the player's range, standing still, backwards and the
  // largest the register holds.
  const int32_t steps[] = {0,    1,    97,   385,  511,  512,   1023, 1024,
                           1025, 2388, 2389, 2390, 4000, 32767, -97,  -1024};
  // Gains from the quietest step to full scale, and a side at silence.
  const float gains[][2] = {
      {1.0f / (1 << 17), 0.5f / (1 << 8)}, {0.0f, 0.98f / (1 << 9)}, {0.998f / 512, 0.7f / 512}};
  for (const int32_t step : steps) {
    for (const uint32_t fraction : {0u, 1u, 511u}) {
      // Anywhere in memory, and runs that end on the last byte (the tail's copy of byte 0 is its partner).
      for (const uint32_t count : {0u, 1u, 3u, 4u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 67u}) {
        const uint32_t reach = static_cast<uint32_t>(std::abs(step)) * (count == 0 ? 0 : count - 1);
        const uint32_t last_start = Pos(kGf1AddressSpaceBytes - 1, fraction) - (step > 0 ? reach : 0);
        for (const uint32_t position : {Pos(0x31234, fraction) + (step < 0 ? reach : 0), last_start}) {
          for (const auto& gain : gains) {
            SCOPED_TRACE(testing::Message()
                         << "step " << step << ", position " << position << ", count " << count);
            std::vector<int32_t> expected(2 * count + 2, 7);
            std::vector<int32_t> mixed = expected;
            MixFrameByFrame(memory.data(), position, step, count, gain[0], gain[1], expected.data());
            mix_run(memory.data(), position, step, count, gain[0], gain[1], mixed.data());
            ASSERT_EQ(mixed, expected);
          }
        }
      }
    }
  }
}

// Two voices on different samples, voice 1 louder and to the right, with a ramp running on voice 0.
void PlayTwoVoices(CardDriver& card) {
  card.PokeBytes(0x1000, NoiseBytes(4096, 7));
  card.Play(0, {.start = Pos(0x1000),
                .loop = Pos(0x1000),
                .end = Pos(0x1800),
                .frequency = 389,
                .volume = 0xC000,
                .pan = 3});
  card.Write8(kRampRate, 0x41);
  card.Write8(kRampStart, 0x40);
  card.Write8(kRampEnd, 0xE0);
  card.Write8(kRampControl, kRampUp);
  card.Play(1, {.start = Pos(0x1800, 17),
                .loop = Pos(0x1900),
                .end = Pos(0x2000),
                .frequency = 771,
                .volume = 0xE000,
                .pan = 12,
                .mode = kRunOnce});
}

TEST_P(MixerPathTest, AMutedVoiceRunsOnUnheard) {
  // Both voices with voice 1 muted, against voice 0 alone.
  CardDriver muted;
  muted.Start();
  ASSERT_TRUE(muted.Card().SetMixerPath(GetParam()));
  PlayTwoVoices(muted);
  muted.Card().SetMutedVoices(1u << 1);
  CardDriver alone;
  alone.Start();
  ASSERT_TRUE(alone.Card().SetMixerPath(GetParam()));
  PlayTwoVoices(alone);
  alone.SelectVoice(1);
  alone.Write8(kVoiceControl, kStop);
  CardDriver heard;
  heard.Start();
  ASSERT_TRUE(heard.Card().SetMixerPath(GetParam()));
  PlayTwoVoices(heard);

  const std::vector<int16_t> with_mute = muted.RunFrames(20000);
  EXPECT_EQ(with_mute, alone.RunFrames(20000));
  EXPECT_NE(with_mute, heard.RunFrames(20000));
  // The muted one-shot reached its end and stopped just as the heard one did.
  for (CardDriver* card : {&muted, &heard}) card->SelectVoice(1);
  EXPECT_EQ(muted.ReadPosition(kAddressHigh), heard.ReadPosition(kAddressHigh));
  EXPECT_EQ(muted.Read8(kRead | kVoiceControl), heard.Read8(kRead | kVoiceControl));

  // Unmuted, it is heard again from the next frame.
  muted.Card().SetMutedVoices(0);
  heard.SelectVoice(1);
  muted.SelectVoice(1);
  for (CardDriver* card : {&muted, &heard})
    card->Play(1, {.start = Pos(0x1000), .loop = Pos(0x1000), .end = Pos(0x1800), .frequency = 600});
  EXPECT_EQ(muted.RunFrames(3000), heard.RunFrames(3000));
}

}  // namespace
}  // namespace platform::gf1_test
