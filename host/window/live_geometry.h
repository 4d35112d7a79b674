#pragma once
// Where the 320x200 picture goes in a window of any shape: as large as fits
// at the 4:3 shape of the monitor it was made for (so each pixel is 1.2 times
// as tall as it is wide), centred, with black bars on the spare sides.

#include "platform/frame.h"

namespace host {

inline constexpr int kDisplayAspectWidth = 4;
inline constexpr int kDisplayAspectHeight = 3;
// The window at scale 1: the 320-pixel-wide screen at 4:3.
inline constexpr int kUnscaledWindowWidth = platform::kScreenWidth;
inline constexpr int kUnscaledWindowHeight =
    kUnscaledWindowWidth * kDisplayAspectHeight / kDisplayAspectWidth;

struct ViewRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const ViewRect&) const = default;
};

// The largest window scale up to `scale` at which the window (320 x 240
// times the scale) fits an area of usable_width x usable_height, at least 1.
// An area that is not known (not above 0 both ways) leaves the scale as asked.
int FittingScale(int scale, int usable_width, int usable_height);

// The picture's place in an output of width x height pixels; empty when the
// output has no area.
ViewRect LetterboxRect(int output_width, int output_height);

}  // namespace host
