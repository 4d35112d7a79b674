#include "host/recording/nearest_scaler.h"

#include <cstring>
#include <vector>

namespace host {
namespace {

// The source index under the centre of each of `to` output cells.
int SourceIndex(int index, int from, int to) {
  return static_cast<int>((2 * static_cast<int64_t>(index) + 1) * from / (2 * static_cast<int64_t>(to)));
}

}  // namespace

void ScaleNearest(const RgbView& picture, uint8_t* to, int to_width, int to_height) {
  std::vector<int> source_column(static_cast<size_t>(to_width));
  for (int x = 0; x < to_width; ++x) source_column[x] = SourceIndex(x, picture.width, to_width) * 3;
  const size_t to_row_bytes = static_cast<size_t>(to_width) * 3;
  int previous_source_row = -1;
  for (int y = 0; y < to_height; ++y) {
    uint8_t* out = to + static_cast<size_t>(y) * to_row_bytes;
    const int source_row = SourceIndex(y, picture.height, to_height);
    if (source_row == previous_source_row) {
      // Most output rows repeat the one above: a copy instead of a gather.
      std::memcpy(out, out - to_row_bytes, to_row_bytes);
      continue;
    }
    previous_source_row = source_row;
    const uint8_t* in = picture.pixels + static_cast<size_t>(source_row) * picture.width * 3;
    for (int x = 0; x < to_width; ++x) {
      const uint8_t* pixel = in + source_column[x];
      out[0] = pixel[0];
      out[1] = pixel[1];
      out[2] = pixel[2];
      out += 3;
    }
  }
}

}  // namespace host
