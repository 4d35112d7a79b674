/*
 * Renders the card's sound up to a time, scales it once and passes the same samples to the files,
 * then to the device.
 */
#include "host/common/card_audio.h"

#include <algorithm>

namespace host {

std::string CardAudio::Drain(platform::Gf1& card, platform::Picoseconds t) {
  card.RenderUpTo(t);
  frames_.clear();
  const size_t count = card.TakeOutput(frames_);
  frames_taken_ += count;
  if (count == 0) return error_;
  if (gain_percent_ != 100) {
    // The product is an int, so at 150 percent a sample of 30000 reaches 45000 before it is
    // clipped to 32767.
    for (int16_t& sample : frames_)
      sample = static_cast<int16_t>(std::clamp(sample * gain_percent_ / 100, -32768, 32767));
  }
  for (SoundFileSink* file : files_) {
    if (!error_.empty()) break;
    if (file->IsOpen()) error_ = file->Write(frames_.data(), count);
  }
  if (device_ != nullptr) device_->Queue(frames_.data(), count);
  return error_;
}

}  // namespace host
