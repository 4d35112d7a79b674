/*
 * Moves ownership of frames between two threads under one mutex: newest_ carries them one way,
 * returned_ the other.
 */
#include "host/window/frame_mailbox.h"

namespace host {

void FrameMailbox::Offer(FramePtr frame) {
  if (!frame) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (newest_) returned_.push_back(std::move(newest_));
  newest_ = std::move(frame);
}

std::vector<FrameMailbox::FramePtr> FrameMailbox::TakeReturned() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<FramePtr> frames = std::move(returned_);
  // A moved-from vector is only promised to be valid, so clear makes sure that no frame is handed
  // out twice.
  returned_.clear();
  return frames;
}

FrameMailbox::FramePtr FrameMailbox::Take() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::move(newest_);
}

void FrameMailbox::Return(FramePtr frame) {
  if (!frame) return;
  std::lock_guard<std::mutex> lock(mutex_);
  returned_.push_back(std::move(frame));
}

}  // namespace host
