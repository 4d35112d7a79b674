#pragma once
// The live window on the program's main thread while the machine runs on a
// thread of its own. Frames come through a mailbox and are presented at the
// display's refresh: the newest at each refresh, none the same as the one on
// screen, none while the window is hidden or minimised. Presenting never
// holds the machine back; only its pacer, on the sound device's clock, does.
//
// Keys: Esc (or closing the window, or Ctrl-C) stops; Space or P pauses and
// resumes; F11 or Alt+Enter switches full screen; F12 saves a screenshot.
// Stop and pause go to the run's control, which the machine's thread heeds
// at its turn.
// When the program has ended by itself, the window holds its closing screen
// (the credits) until a key, a close, or the hold's time.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "host/common/closing_screen.h"
#include "host/run/run_control.h"
#include "host/window/frame_mailbox.h"
#include "host/window/live_window.h"

namespace host {

// The frame on screen: its number and the virtual time of its retrace.
struct ShownFrame {
  uint64_t number = 0;
  platform::Picoseconds time = 0;
};

struct ViewSettings {
  WindowSettings window;
  std::filesystem::path screenshot_folder;  // where F12 saves
  std::chrono::milliseconds closing_hold = kClosingScreenHold;
};

class LiveView {
 public:
  std::string Open(const ViewSettings& settings);
  bool IsOpen() const { return window_.IsOpen(); }
  int Scale() const { return window_.Scale(); }

  // --- the machine's thread ---
  FrameMailbox& Frames() { return mailbox_; }
  // Waits until the window shows frame `number` (at most a second, less
  // when the run is stopped) and returns the frame on screen, if any.
  std::optional<ShownFrame> WaitUntilShown(uint64_t number);

  // --- the main thread ---
  // Runs `machine` on a thread of its own and the window here until the
  // machine is done; when it returns true (the program ended by itself), the
  // window then holds the closing screen. The user's stop and pause go to control.
  void Run(const std::function<bool()>& machine, RunControl& control);
  void Close() { window_.Close(); }

 private:
  enum class Next { kGoOn, kEnd };
  Next HandleEvents(bool holding);
  void ShowNewestFrame();
  void SaveScreenshot();
  void SetStop();

  ViewSettings settings_;
  LiveWindow window_;
  FrameMailbox mailbox_;

  RunControl* control_ = nullptr;  // while Run runs

  // Shared by both threads.
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool machine_done_ = false;
  bool ended_by_itself_ = false;
  std::optional<ShownFrame> shown_;

  // The window's thread only.
  FrameMailbox::FramePtr on_screen_;
  bool on_screen_drawn_ = false;  // uploaded and presented, not only taken while hidden
};

}  // namespace host
