#pragma once
// Scales an RGB picture to another size by repeating or dropping whole
// pixels, so that a 320x200 frame at 1600x1200 shows each pixel as a sharp
// 5x6 block and no colour appears that the picture did not have.

#include <cstdint>

namespace host {

struct RgbView {
  const uint8_t* pixels = nullptr;  // rows from the top, 3 bytes (R, G, B) a pixel
  int width = 0;
  int height = 0;
};

// Fills to (to_width x to_height x 3 bytes) from picture. Output pixel (x, y)
// takes the picture's pixel under its centre.
void ScaleNearest(const RgbView& picture, uint8_t* to, int to_width, int to_height);

}  // namespace host
