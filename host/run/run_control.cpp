/*
 * Passes pause and stop requests from any thread to the run, with one mutex over the flags and the
 * callbacks. Request changes the flags and wakes whoever HoldWhilePaused holds. The callbacks run
 * with that mutex held, so none of them may call back into this object, which would deadlock.
 */
#include "host/run/run_control.h"

#include <utility>

namespace host {

void RunControl::SetSilencer(std::function<void(bool paused)> silence) {
  std::lock_guard<std::mutex> lock(mutex_);
  silence_ = std::move(silence);
}

void RunControl::SetStopSource(std::function<bool()> stopped) {
  std::lock_guard<std::mutex> lock(mutex_);
  stop_source_ = std::move(stopped);
}

void RunControl::SetStopNotice(std::function<void()> notice) {
  std::lock_guard<std::mutex> lock(mutex_);
  stop_notice_ = std::move(notice);
}

void RunControl::Request(RunRequest request) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (request == RunRequest::kStop) {
      // Tested before stop_ is set, so a second stop does not repeat the notice; once stopped,
      // pause toggles are ignored too.
      if (!stop_ && stop_notice_) stop_notice_();
      stop_ = true;
    } else if (!stop_) {
      paused_ = !paused_;
      // Under the lock, so that pauses and resumes from two threads reach
      // the sound in the order they were made.
      if (silence_) silence_(paused_);
    }
  }
  changed_.notify_all();
}

bool RunControl::StopRequested() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stop_ || (stop_source_ && stop_source_());
}

bool RunControl::Paused() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return paused_;
}

bool RunControl::HoldWhilePaused() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return stop_ || !paused_; });
  return !stop_;
}

}  // namespace host
