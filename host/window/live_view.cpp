#include "host/window/live_view.h"

#include <SDL.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "host/files/printable_text.h"
#include "host/signals/stop_signal.h"
#include "host/window/screenshot.h"
#include "host/window/window_keys.h"

namespace host {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kLongestWaitForShown{1};

// The window test lowers the hold on the closing screen through this
// variable (whole milliseconds, below the hold), so that a pause longer
// than the hold takes seconds; nothing else sets it.
constexpr const char* kTestClosingHoldVariable = "ZWERMVONK_TEST_CLOSING_HOLD_MS";

std::chrono::milliseconds ClosingHold(std::chrono::milliseconds hold) {
  const char* text = std::getenv(kTestClosingHoldVariable);
  if (text == nullptr) return hold;
  const std::string_view digits(text);
  int64_t milliseconds = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), milliseconds);
  if (error != std::errc() || end != digits.data() + digits.size() || milliseconds <= 0 ||
      milliseconds >= hold.count()) {
    return hold;
  }
  return std::chrono::milliseconds(milliseconds);
}

bool SamePicture(const platform::Frame& a, const platform::Frame& b) {
  return a.graphics == b.graphics && a.rgb == b.rgb;
}

}  // namespace

std::string LiveView::Open(const ViewSettings& settings) {
  settings_ = settings;
  settings_.closing_hold = ClosingHold(settings.closing_hold);
  return window_.Open(settings.window);
}

std::optional<ShownFrame> LiveView::WaitUntilShown(uint64_t number) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait_for(lock, kLongestWaitForShown,
                    [&] { return control_->StopRequested() || (shown_ && shown_->number == number); });
  return shown_;
}

void LiveView::SetStop() {
  {
    // Under the lock, so that a wait for a frame sees the stop or its notice.
    std::lock_guard<std::mutex> lock(mutex_);
    control_->RequestStop();
  }
  changed_.notify_all();
}

void LiveView::Run(const std::function<bool()>& machine, RunControl& control) {
  control_ = &control;
  std::thread machine_thread([&] {
    const bool ended_by_itself = machine();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      machine_done_ = true;
      ended_by_itself_ = ended_by_itself;
    }
    changed_.notify_all();
  });

  const Clock::duration refresh = window_.RefreshPeriod();
  Clock::time_point next_refresh = Clock::now();
  std::optional<Clock::time_point> hold_until;
  Clock::duration hold_left = settings_.closing_hold;
  for (;;) {
    const bool holding = hold_until.has_value();
    if (HandleEvents(holding) == Next::kEnd) break;
    // Ctrl-C or SIGTERM: the machine's thread stops at its next turn, a pause or the hold ends.
    if (StopSignal() != 0) break;
    ShowNewestFrame();

    bool done = false;
    bool ended_by_itself = false;
    bool paused = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done = machine_done_;
      ended_by_itself = ended_by_itself_ && !control.StopRequested();
      paused = control.Paused();
    }
    window_.ShowPaused(paused);
    const Clock::time_point now = Clock::now();
    if (done && !ended_by_itself) break;
    if (done && !holding) hold_until = now + hold_left;
    if (hold_until) {
      // A pause stops the hold's clock too.
      if (paused) hold_until = now + hold_left;
      hold_left = *hold_until - now;
      if (now >= *hold_until) break;
    }

    // The next refresh; one that was missed is not made up for.
    next_refresh = std::max(next_refresh + refresh, now);
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_until(lock, next_refresh, [&] { return machine_done_ != done; });
  }
  SetStop();  // a machine still running ends at its next turn
  machine_thread.join();
  control_ = nullptr;
}

LiveView::Next LiveView::HandleEvents(bool holding) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_WINDOWEVENT) {
      switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
          // Drawn again, whole: what the window held may be gone.
          if (on_screen_ && window_.Visible()) {
            window_.Present(*on_screen_, nullptr);
            on_screen_drawn_ = true;
          }
          break;
        default:
          break;
      }
    }
    switch (RequestFor(event)) {
      case WindowRequest::kStop:
        SetStop();
        return Next::kEnd;
      case WindowRequest::kTogglePause:
        control_->TogglePause();
        break;
      case WindowRequest::kToggleFullscreen:
        window_.ToggleFullscreen();
        break;
      case WindowRequest::kScreenshot:
        SaveScreenshot();
        break;
      case WindowRequest::kOtherKey:
        if (holding) return Next::kEnd;
        break;
      case WindowRequest::kNone:
        break;
    }
  }
  return Next::kGoOn;
}

void LiveView::ShowNewestFrame() {
  FrameMailbox::FramePtr frame = mailbox_.Take();
  if (!frame) return;
  const bool visible = window_.Visible();
  if (!visible) {
    on_screen_drawn_ = false;  // drawn when the window is shown again
  } else if (!on_screen_ || !on_screen_drawn_ || !SamePicture(*on_screen_, *frame)) {
    window_.Present(*frame, on_screen_ && on_screen_drawn_ ? on_screen_.get() : nullptr);
    on_screen_drawn_ = true;
  }
  mailbox_.Return(std::move(on_screen_));
  on_screen_ = std::move(frame);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    shown_ = ShownFrame{on_screen_->number, on_screen_->time};
  }
  changed_.notify_all();
}

void LiveView::SaveScreenshot() {
  if (!on_screen_) return;
  const SavedScreenshot saved = host::SaveScreenshot(*on_screen_, settings_.screenshot_folder);
  if (saved.error.empty()) {
    std::fprintf(stderr, "zwermvonk: screenshot saved as %s\n", PrintableText(saved.path.string()).c_str());
  } else {
    std::fprintf(stderr, "zwermvonk: no screenshot: %s\n", PrintableText(saved.error).c_str());
  }
}

}  // namespace host
