#pragma once
// The files a run writes (or what a test keeps of it) as the run feeds them
// at its turns: every block of the card's output and every completed frame,
// in order, however fast or slow the front end is.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/frame.h"

namespace host {

class RunOutputs {
 public:
  // Whether the frames are wanted, so the VGA composes them.
  virtual bool TakeFrames() const = 0;
  virtual void TakeSound(const int16_t* interleaved_stereo, size_t frames) = 0;
  virtual void TakeFrame(const platform::Frame& frame) = 0;
  // The screen a run that ended by itself leaves, after its last frame.
  virtual void TakeClosingScreen(const platform::Frame& frame) { TakeFrame(frame); }
  // The first output's failure, empty while they all work: it ends the run.
  virtual std::string Error() const = 0;

 protected:
  ~RunOutputs() = default;
};

}  // namespace host
