#pragma once
// Where the 320x200 picture goes in a window of any shape: as large as fits
// at the 4:3 shape of the monitor it was made for (so each pixel is 1.2 times
// as tall as it is wide), centred, with black bars on the spare sides; or, in
// whole multiples only, as near that as whole numbers allow.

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

// How the picture fills its place: sharp (the 4:3 place filled, each pixel a
// whole block with single mixed pixels between blocks where the size asks for
// them) or whole multiples only (each pixel a block of the largest whole
// numbers of columns and rows that fit in the 4:3 place, with black borders).
enum class Scaling { kSharp, kWholeMultiples };

// The place of a source_width x source_height picture in an output of
// output_width x output_height pixels: the 4:3 place when sharp; otherwise
// the largest whole multiples of its columns and rows within that place,
// centred in the output (the 4:3 place when the picture does not fit in it
// once). Empty when the output has no area.
ViewRect PictureRect(int output_width, int output_height, int source_width, int source_height,
                     Scaling scaling);

}  // namespace host
