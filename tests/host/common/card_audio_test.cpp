// The card's output as a host takes it at its turns: every frame due up to a
// time, once and in order, to each open file and to the device; a file's
// write error ends the files' part while the device plays on.
#include "host/common/card_audio.h"

#include <gtest/gtest.h>

#include "platform/machine.h"
#include "tests/host/common/sound_sinks_fakes.h"

namespace host {
namespace {

using host_common_test::FakeDevice;
using host_common_test::FakeFile;

constexpr platform::Picoseconds kMs = platform::kPicosecondsPerMillisecond;

TEST(CardAudio, EveryFrameUpToATimeReachesEachOpenFileAndTheDeviceOnce) {
  platform::Machine machine;
  machine.Wait(20 * kMs);
  platform::Gf1& card = *machine.Gf1();
  FakeFile first, closed, second;
  closed.open = false;
  FakeDevice device;
  CardAudio audio;
  audio.AddFile(&first);
  audio.AddFile(&closed);
  audio.AddFile(&second);
  audio.SetDevice(&device);

  EXPECT_EQ(audio.Drain(card, 5 * kMs), "");
  const uint64_t by_5_ms = audio.FramesTaken();
  EXPECT_EQ(by_5_ms, card.FramesRendered());
  EXPECT_NEAR(static_cast<double>(by_5_ms), 44100 * 0.005, 1.0);
  EXPECT_EQ(audio.Drain(card, 12 * kMs), "");
  EXPECT_EQ(audio.Drain(card, 12 * kMs), "") << "nothing new";
  const uint64_t by_12_ms = audio.FramesTaken();
  EXPECT_EQ(by_12_ms, card.FramesRendered());
  EXPECT_NEAR(static_cast<double>(by_12_ms), 44100 * 0.012, 1.0);

  EXPECT_EQ(first.samples.size(), 2 * by_12_ms);
  EXPECT_EQ(second.samples, first.samples);
  EXPECT_EQ(device.samples, first.samples);
  EXPECT_EQ(first.writes, 2) << "a turn with nothing new writes nothing";
  EXPECT_EQ(closed.writes, 0);
  EXPECT_EQ(audio.LastTaken().size(), 0u);
}

TEST(CardAudio, AFilesWriteErrorEndsTheFilesPartAndTheDevicePlaysOn) {
  platform::Machine machine;
  machine.Wait(20 * kMs);
  FakeFile failing, after;
  failing.fails_with = "cannot write a.wav: No space left on device";
  FakeDevice device;
  CardAudio audio;
  audio.AddFile(&failing);
  audio.AddFile(&after);
  audio.SetDevice(&device);

  EXPECT_EQ(audio.Drain(*machine.Gf1(), 5 * kMs), failing.fails_with);
  EXPECT_EQ(audio.Drain(*machine.Gf1(), 10 * kMs), failing.fails_with) << "kept";
  EXPECT_EQ(audio.Error(), failing.fails_with);
  EXPECT_EQ(failing.writes, 1);
  EXPECT_EQ(after.writes, 0);
  EXPECT_EQ(device.samples.size(), 2 * audio.FramesTaken()) << "the device still plays every frame";
}

}  // namespace
}  // namespace host
