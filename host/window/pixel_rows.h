#pragma once
// The surface painter's inner loops on rows of 32-bit pixels (any byte
// order: each byte is mixed on its own): widening a source row by its column
// taps, and mixing two rows.

#include <cstdint>
#include <vector>

#include "host/window/sharp_scaling.h"

namespace host {

// Where a surface keeps each colour of a 32-bit pixel.
struct PixelLayout {
  int red_shift = 16;
  int green_shift = 8;
  int blue_shift = 0;
  uint32_t alpha = 0;  // the bits set in every pixel
};

// count pixels of 8-bit R, G, B at rgb as 32-bit pixels at out.
void PackRow(const uint8_t* rgb, int count, const PixelLayout& layout, uint32_t* out);

// a and b mixed by weight / 256 of b, each byte rounded.
uint32_t MixPixels(uint32_t a, uint32_t b, int weight);

// A source row's columns as blocks: `block` output pixels each (0 when the
// output is narrower than the source), and after source pixel i the weight
// of the mixed pixel between it and the next (0: none).
struct ColumnBlocks {
  int block = 0;
  std::vector<int> mixed_after;
};
ColumnBlocks BlocksOf(const std::vector<ScaleTap>& columns, int source_width);

// The row of source pixels `in` at the taps' width at out.
void WidenRow(const uint32_t* in, const std::vector<ScaleTap>& columns, const ColumnBlocks& blocks,
              uint32_t* out);

// count pixels of a and b mixed by weight / 256 of b, at out.
void MixRows(const uint32_t* a, const uint32_t* b, int weight, uint32_t* out, int count);

}  // namespace host
