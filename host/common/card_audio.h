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
  // Scales everything taken from now on, for the files and the device alike:
  // 100 (the default) passes the card's output as it is, above 100 it is
  // clipped at full scale.
  void SetGainPercent(int percent) { gain_percent_ = percent; }

  // Takes the frames due up to t (never ahead of the machine's clock) and
  // hands them on. Returns the first write error; after one, files are no
  // longer written but the device still plays.
  std::string Drain(platform::Gf1& card, platform::Picoseconds t);

  uint64_t FramesTaken() const { return frames_taken_; }
  // The frames the last Drain took (left, right, ...), through the gain, for outputs of the caller's own.
  const std::vector<int16_t>& LastTaken() const { return frames_; }
  const std::string& Error() const { return error_; }

 private:
  std::vector<SoundFileSink*> files_;
  SoundDevice* device_ = nullptr;
  std::vector<int16_t> frames_;
  uint64_t frames_taken_ = 0;
  int gain_percent_ = 100;
  std::string error_;
};

}  // namespace host
