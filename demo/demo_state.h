#pragma once
// The demo sequencer's state as a whole: the last position poll
// (demo/scenes/sync.h), the picture show's and the tunnel's running state
// (demo/scenes/picture_show.h, demo/scenes/tunnel.h).

// Back to program start.
void ResetDemo();
