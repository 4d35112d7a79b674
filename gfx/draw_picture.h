#pragma once
// Drawing pictures of the Pictures table: unscaled onto the visible screen,
// zoomed about a centre onto the visible screen, and scaled with separate
// horizontal and vertical factors into the VirtualScreen. Scales are in units
// of 1/128 (128 = own size). Nothing is clipped to the 320x200 picture: a row
// that runs past column 319 goes on at the left of the next screen row.
// Only bytes that would fall outside the target (the 65536-byte video window,
// the 64000-byte VirtualScreen) are dropped, and source bytes past a picture's
// block read as 0, so a picture of any size is safe to draw.

#include <cstdint>

// Copies picture slot with its top-left corner at (x, y), one run per row.
void DrawPicture(uint8_t slot, uint16_t x, uint16_t y);
// The picture at scale / 128 on both axes, centred on (cx, cy) of the visible screen.
void DrawPictureZoomed(uint8_t slot, uint16_t cx, uint16_t cy, uint16_t scale);
// The picture at sx / 128 across and sy / 128 down, centred on (cx, cy) of the VirtualScreen.
void DrawPictureScaled(uint8_t slot, uint16_t cx, uint16_t cy, uint16_t sx, uint16_t sy);
