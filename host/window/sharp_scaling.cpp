#include "host/window/sharp_scaling.h"

#include <algorithm>

#include "host/recording/video_picture.h"

namespace host {

std::vector<ScaleTap> SharpTaps(int source_length, int target_length) {
  std::vector<ScaleTap> taps(static_cast<size_t>(std::max(target_length, 0)));
  if (source_length <= 0) return taps;
  const int64_t n = source_length;
  const int64_t m = target_length;
  // Positions in 1/(2n) of an output pixel: a block is 2m long, and its k
  // whole pixels sit in its middle, m mod n from either end; a pixel whose
  // centre falls in the band around an edge between two blocks mixes them.
  // The band is narrower than a pixel, so no two mixed pixels touch.
  const int64_t half_band = m % n;
  for (int64_t x = 0; x < m; ++x) {
    ScaleTap& tap = taps[static_cast<size_t>(x)];
    tap.source = NearestSource(static_cast<int>(x), source_length, target_length);
    if (m < n) continue;
    const int64_t centre = (2 * x + 1) * n - tap.source * 2 * m;  // from the block's start
    // A mixed pixel shows the edge between its two blocks where it falls in
    // it: the next block's share is the part of the pixel past the edge
    // (the pixel's centre is half a pixel, n, from either side).
    const auto share_past = [&](int64_t centre_past_edge) {
      return static_cast<int>(
          std::clamp<int64_t>(kFullWeight * (centre_past_edge + n) / (2 * n), 1, kFullWeight - 1));
    };
    if (centre < half_band && tap.source > 0) {
      tap.source -= 1;
      tap.weight = share_past(centre);
    } else if (centre >= 2 * m - half_band && tap.source + 1 < source_length) {
      tap.weight = share_past(centre - 2 * m);
    }
  }
  return taps;
}

}  // namespace host
