/*
 * Sleeps until the host's clock reaches the due time counted from Start, unless an open device
 * does the waiting.
 */
#include "host/common/real_time_pacer.h"

#include <thread>

namespace host {

void RealTimePacer::Start(platform::Picoseconds virtual_now) {
  host_start_ = std::chrono::steady_clock::now();
  virtual_start_ = virtual_now;
}

void RealTimePacer::PaceTo(platform::Picoseconds virtual_time) {
  if (device_ != nullptr && device_->IsOpen()) {
    device_->WaitWhileAhead();
    return;
  }
  // Picoseconds become whole nanoseconds: 2500 gives 2.
  const auto due = host_start_ + std::chrono::nanoseconds((virtual_time - virtual_start_) / 1000);
  std::this_thread::sleep_until(due);
}

}  // namespace host
