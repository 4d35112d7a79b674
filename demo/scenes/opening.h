#pragma once
// The first scene.

// Starts the music, zooms in the title picture and flashes it on the beat
// until row 63 of order 5. Leaves mode 13h set.
void OpeningScene();
