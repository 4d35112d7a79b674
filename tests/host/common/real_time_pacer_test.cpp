// Who paces: an open sound device's queue, or, without one (or once it is
// found closed), the host's clock.
#include "host/common/real_time_pacer.h"

#include <gtest/gtest.h>

#include "tests/host/common/sound_sinks_fakes.h"

namespace host {
namespace {

TEST(RealTimePacer, AnOpenDevicePacesAndAClosedOneLeavesItToTheClock) {
  host_common_test::FakeDevice device;
  RealTimePacer pacer(&device);
  pacer.Start(0);
  pacer.PaceTo(0);
  pacer.PaceTo(platform::kPicosecondsPerSecond);
  EXPECT_EQ(device.waits, 2);
  device.open = false;
  pacer.PaceTo(0);  // due at the start, long past by the host's clock
  EXPECT_EQ(device.waits, 2);
}

}  // namespace
}  // namespace host
