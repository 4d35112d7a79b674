/*
 * Defines the three player state flags and clears them together.
 */
#include "player/player.h"

bool GusPresent = false;
bool ModuleLoaded = false;
bool MusicPlaying = false;

void ResetPlayerInterface() {
  GusPresent = false;
  ModuleLoaded = false;
  MusicPlaying = false;
}
