#pragma once
// The program: card detection, then the main flow from the start-up log to
// the credits. Returns the exit code of a normal run; failures end the
// program through the platform's exit service.

int RunZwermvonk();

// The graphics part of the flow: the four scenes in order, with the release of
// pictures 1 to 6 between the picture show and the zooms. Needs mode 13h, the
// pictures and a loaded module; leaves the music playing.
void RunScenes();
