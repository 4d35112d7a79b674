#pragma once
// What differs between the ways a run is seen and heard (a window, sound
// only, no device at all, a recording, the web page, a test): the front end
// the run hands its frames and sound to at its turns, which paces the
// machine and passes on the user's requests. Every part has a default that
// does nothing, so a front end says only what it does.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/run/run_control.h"
#include "host/run/run_outcome.h"
#include "platform/frame.h"
#include "platform/machine.h"

namespace host {

using FramePtr = std::unique_ptr<platform::Frame>;

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // A line for the user from the run itself (the song pre-check's).
  virtual void Say(const std::string& line) = 0;
  // Whether it shows frames, so the VGA composes them.
  virtual bool ShowsFrames() const { return false; }
  // Runs the machine's side (the program to its end, returning how it
  // ended): here, or on a thread of its own while this one serves the front end.
  virtual RunEnd Drive(const std::function<RunEnd()>& machine) { return machine(); }

  // --- the machine's side, under the system's scope ---
  // As the program is about to start, on the machine set up for it.
  virtual void Begin(platform::Machine& /*machine*/) {}
  // A block of the card's output, as it is taken.
  virtual void Play(const int16_t* /*interleaved_stereo*/, size_t /*frames*/) {}
  // Holds the machine to real time, if the front end keeps it.
  virtual void Pace(platform::Picoseconds /*now*/) {}
  // The newest frame completed since the last turn, once paced. What the
  // front end is done with goes back to the VGA.
  virtual void Present(FramePtr frame, platform::Vga& vga) { vga.GiveBack(std::move(frame)); }
  // Passes the user's requests on to control.
  virtual void Poll(RunControl& /*control*/) {}
  // Holds the turn while control keeps the run paused; false when a stop
  // ended the pause.
  virtual bool HoldPaused(RunControl& control, platform::Picoseconds /*now*/) {
    return control.HoldWhilePaused();
  }
  // The screen a run that ended by itself leaves (the credits), after its last frame.
  virtual void PresentClosing(FramePtr /*frame*/) {}
  // The program has ended; the machine is still current.
  virtual void Ended(const RunOutcome& /*outcome*/) {}
};

}  // namespace host
