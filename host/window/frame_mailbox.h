#pragma once
// The hand-over of frames from the machine's thread to the window's. The
// newest frame waits in the box (an older one not yet taken is sent back),
// and frames the window has done with go back the other way, so that the
// machine's thread returns their storage to the VGA: no frame is copied.

#include <memory>
#include <mutex>
#include <vector>

#include "platform/frame.h"

namespace host {

class FrameMailbox {
 public:
  using FramePtr = std::unique_ptr<platform::Frame>;

  // --- the machine's thread ---
  void Offer(FramePtr frame);
  // The frames the window has done with, and any it never took.
  std::vector<FramePtr> TakeReturned();

  // --- the window's thread ---
  // The newest frame offered since the last take, or nullptr.
  FramePtr Take();
  void Return(FramePtr frame);

 private:
  std::mutex mutex_;
  FramePtr newest_;
  std::vector<FramePtr> returned_;
};

}  // namespace host
