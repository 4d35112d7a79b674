#pragma once
// Holds a machine to real time at the host's turns. With the sound device
// open the machine may run while little of its sound waits to be played and
// waits while more does (the device's clock leads); without one, it waits
// until the host's clock has caught up with the virtual time. Pacing only
// waits: it never changes what the machine makes.

#include <chrono>

#include "host/common/sound_sinks.h"
#include "platform/clock.h"

namespace host {

class RealTimePacer {
 public:
  // Without a device, or with one closed (or later found closed), the
  // host's clock paces.
  explicit RealTimePacer(SoundDevice* device = nullptr) : device_(device) {}

  // Virtual time origin is the host's clock now.
  void Start(platform::Picoseconds virtual_now);
  void PaceTo(platform::Picoseconds virtual_time);

 private:
  SoundDevice* device_;
  std::chrono::steady_clock::time_point host_start_;
  platform::Picoseconds virtual_start_ = 0;
};

}  // namespace host
