#pragma once
// The graphics subsystem's state as a whole: the Pictures table
// (gfx/picture.h), the sine tables (gfx/sine_tables.h) and the VirtualScreen
// reference (gfx/screen.h).

// Back to program start: every picture slot empty, the sine tables zeroed, no
// VirtualScreen. Releases nothing: the blocks belong to the machine that
// handed them out.
void ResetGraphics();
