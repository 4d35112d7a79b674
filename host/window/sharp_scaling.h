#pragma once
// Scaling the screen without uneven pixels. Sharp scaling makes each source
// pixel a block of the largest whole number of output pixels that fits (k),
// and spends what is left over on single pixels between two blocks that mix
// their colours: every block has exactly k pixels of its own colour, and no
// two mixed pixels stand side by side. At a whole multiple it is plain
// repetition.

#include <cstdint>
#include <vector>

namespace host {

// One output pixel along an axis: the source pixel it shows, mixed with the
// next one by weight / 256 (0: the source pixel's own colour).
struct ScaleTap {
  int source = 0;
  int weight = 0;
  bool operator==(const ScaleTap&) const = default;
};

inline constexpr int kFullWeight = 256;

// The taps of target_length output pixels standing for source_length source
// pixels. Below one output pixel a source pixel, each output pixel shows the
// source pixel under its centre.
std::vector<ScaleTap> SharpTaps(int source_length, int target_length);

}  // namespace host
