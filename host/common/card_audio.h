#pragma once
// The card's output as a host takes it at its turns: everything due up to a
// time, written to the sound files and queued on the sound device, in order.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/common/sound_sinks.h"
#include "platform/clock.h"
#include "platform/gf1.h"

namespace host {

class CardAudio {
 public:
  // Where the output goes; a closed file or device is passed over.
  void AddFile(SoundFileSink* file) { files_.push_back(file); }
  void SetDevice(SoundDevice* device) { device_ = device; }

  // Takes the frames due up to t (never ahead of the machine's clock) and
  // hands them on. Returns the first write error; after one, files are no
  // longer written but the device still plays.
  std::string Drain(platform::Gf1& card, platform::Picoseconds t);

  uint64_t FramesTaken() const { return frames_taken_; }
  // The frames the last Drain took (left, right, ...), for outputs of the caller's own.
  const std::vector<int16_t>& LastTaken() const { return frames_; }
  const std::string& Error() const { return error_; }

 private:
  std::vector<SoundFileSink*> files_;
  SoundDevice* device_ = nullptr;
  std::vector<int16_t> frames_;
  uint64_t frames_taken_ = 0;
  std::string error_;
};

}  // namespace host
