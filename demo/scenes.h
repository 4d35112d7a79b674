#pragma once
// The four scenes, in the order the main flow runs them. Each returns when
// its stretch of the song has been reached and leaves mode 13h set.

// Starts the music, zooms in the title picture and flashes it on the beat
// until row 63 of order 5.
void OpeningScene();
// Pictures 3 to 6 with colour cycling, fades and recoloured bands, until the
// closing wipe after row 63 of order 11.
void PictureShowScene();
// Zooms, a slide, a fade and two wipes to black, until row 63 of order 13.
void ZoomScene();
// The circle tunnel until row 63 of order 18.
void TunnelScene();
