#include "host/window/window_keys.h"

#include <SDL.h>

#include <optional>

#include "host/run/run_keys.h"

namespace host {

WindowRequest RequestFor(const SDL_Event& event) {
  if (event.type == SDL_QUIT) return WindowRequest::kStop;
  if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)
    return WindowRequest::kStop;
  // A held key repeats; only its first press counts.
  if (event.type != SDL_KEYDOWN || event.key.repeat != 0) return WindowRequest::kNone;
  const SDL_Keysym& key = event.key.keysym;
  // SDL names a key that types a character (Esc included) by that character.
  if (const std::optional<RunRequest> request = RunRequestForKey(static_cast<char32_t>(key.sym))) {
    return *request == RunRequest::kStop ? WindowRequest::kStop : WindowRequest::kTogglePause;
  }
  switch (key.sym) {
    case SDLK_F11:
      return WindowRequest::kToggleFullscreen;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return (key.mod & KMOD_ALT) != 0 ? WindowRequest::kToggleFullscreen : WindowRequest::kOtherKey;
    case SDLK_F12:
      return WindowRequest::kScreenshot;
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LGUI:
    case SDLK_RGUI:
      // On their own, the keys that make Alt+Enter end nothing.
      return WindowRequest::kNone;
    default:
      return WindowRequest::kOtherKey;
  }
}

}  // namespace host
