/*
 * Empties SDL's event queue in one call, reading on even after a stop is found, and then looks at
 * the signal flag as well.
 */
#include "host/sdl/live_input.h"

#include <SDL.h>

#include "host/run/run_keys.h"
#include "host/signals/stop_signal.h"

namespace host {

bool PollStopRequest() {
  bool stop = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) stop = true;
    if (event.type == SDL_KEYDOWN &&
        RunRequestForKey(static_cast<char32_t>(event.key.keysym.sym)) == RunRequest::kStop) {
      stop = true;
    }
  }
  return stop || StopSignal() != 0;
}

}  // namespace host
