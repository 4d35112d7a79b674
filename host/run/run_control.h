#pragma once
// The one owner of a run's pause, resume and stop requests, safe to use from
// any thread: the window's, a terminal's reader, the machine's own at its
// turn. The machine takes them at its turns; a pause silences the sound at
// once, on the thread that asks for it, so nothing more is heard while the
// machine finishes its turn.

#include <condition_variable>
#include <functional>
#include <mutex>

#include "host/run/run_keys.h"

namespace host {

class RunControl {
 public:
  // silence(true) as a pause begins, silence(false) as it ends, called on
  // the requesting thread before the request is seen anywhere else.
  void SetSilencer(std::function<void(bool paused)> silence);
  // A stop that comes from outside (a signal's flag, which a handler sets
  // and cannot take a lock for): asked whenever a stop is.
  void SetStopSource(std::function<bool()> stopped);
  // Called once, on the requesting thread, with the first stop: for waits
  // elsewhere that end for a stop (an encoder's full queue).
  void SetStopNotice(std::function<void()> notice);

  void Request(RunRequest request);
  void RequestStop() { Request(RunRequest::kStop); }
  void TogglePause() { Request(RunRequest::kTogglePause); }

  bool StopRequested() const;
  bool Paused() const;
  // Holds the calling thread while the run is paused; false when a stop
  // ended the pause.
  bool HoldWhilePaused();

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void(bool)> silence_;
  std::function<void()> stop_notice_;
  std::function<bool()> stop_source_;
  bool stop_ = false;
  bool paused_ = false;
};

}  // namespace host
