#pragma once
// Pictures scaled by repeating or dropping whole pixels (so a 320x200 frame at
// 1600x1200 shows each pixel as a sharp 5x6 block), for the window, its
// screenshots and the video; and a picture as the video stores it, in the
// form every player expects, BT.709 Y'CbCr at limited range with colour at
// half resolution both ways (4:2:0). Converting there, from the small
// picture, is far cheaper than converting the scaled one.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

struct RgbView {
  const uint8_t* pixels = nullptr;  // rows from the top, 3 bytes (R, G, B) a pixel
  int width = 0;
  int height = 0;
};

// Nearest-neighbour scaling: the source pixel (0 .. source_length - 1) under
// the centre of target pixel target_index, target_length pixels standing for
// source_length.
inline int NearestSource(int target_index, int source_length, int target_length) {
  return static_cast<int>((2 * static_cast<long long>(target_index) + 1) * source_length /
                          (2 * target_length));
}

// The picture at width x height as 8-bit RGB, each pixel the picture's pixel
// under its centre.
std::vector<uint8_t> ScaleNearest(const RgbView& picture, int width, int height);

// Bytes of a 4:2:0 picture of that size (even both ways): the Y plane, then Cb, then Cr.
inline size_t Yuv420Bytes(int width, int height) {
  return static_cast<size_t>(width) * height + 2 * static_cast<size_t>(width / 2) * (height / 2);
}

// Fills planes (Yuv420Bytes(width, height) of them) with picture at that size.
// Each chroma sample is the mean of the four pixels it covers.
void ScaleToYuv420(const RgbView& picture, int width, int height, uint8_t* planes);

}  // namespace host
