#pragma once
// What the user asks of the live window, from SDL's events.

union SDL_Event;

namespace host {

enum class WindowRequest {
  kNone,              // nothing for the window (key releases, mouse, other events)
  kStop,              // Esc, closing the window, or an interrupt
  kTogglePause,       // Space or P
  kToggleFullscreen,  // F11 or Alt+Enter
  kScreenshot,        // F12
  kOtherKey,          // any other key: ends the hold on the closing screen
};

WindowRequest RequestFor(const SDL_Event& event);

}  // namespace host
