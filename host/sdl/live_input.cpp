#include "host/sdl/live_input.h"

#include <SDL.h>

#include "host/signals/stop_signal.h"

namespace host {

bool PollStopRequest() {
  bool stop = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) stop = true;
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) stop = true;
  }
  return stop || StopSignal() != 0;
}

}  // namespace host
