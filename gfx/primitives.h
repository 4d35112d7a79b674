#pragma once
// Lines straight into video memory, clipped points and dotted circles into
// the VirtualScreen.

#include <cstdint>

// A counting Bresenham line that includes both end points and is always drawn
// from its left end (shallow, a 45-degree line included) or its top end
// (steep), so swapping the end points gives the same pixels. The end points
// belong on the screen; pixels that would land outside the video window are
// dropped.
void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour);
// One pixel of the VirtualScreen, or nothing when (x, y) is off the screen.
void PlotPoint(int16_t x, int16_t y, uint8_t colour);
// 368 points at whole degrees through PlotPoint, from the eighth-circle
// a = CircleSine[i] * radius / 127, b = CircleSine[i + 90] * radius / 127,
// i = 0..45, mirrored eight ways. Needs CircleSine built.
void DrawCircle(uint16_t x, uint16_t y, uint16_t radius, uint8_t colour);
