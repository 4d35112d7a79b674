#pragma once
// The third scene.

// Releases pictures 1 to 6, then zooms pictures 7 and 8 and slides picture 9
// in; after row 47 of order 12 a fade and two wipes to black. Leaves mode 13h set.
void ZoomScene();
