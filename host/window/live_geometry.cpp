#include "host/window/live_geometry.h"

#include <algorithm>
#include <cstdint>

namespace host {

int FittingScale(int scale, int usable_width, int usable_height) {
  if (usable_width <= 0 || usable_height <= 0) return scale;
  const int fitting = std::min(usable_width / kUnscaledWindowWidth, usable_height / kUnscaledWindowHeight);
  return std::clamp(fitting, 1, std::max(scale, 1));
}

ViewRect LetterboxRect(int output_width, int output_height) {
  if (output_width <= 0 || output_height <= 0) return {};
  const int64_t w = output_width;
  const int64_t h = output_height;
  ViewRect rect;
  if (w * kDisplayAspectHeight >= h * kDisplayAspectWidth) {
    // Wider than 4:3: full height, bars left and right.
    rect.height = output_height;
    rect.width =
        static_cast<int>((2 * h * kDisplayAspectWidth + kDisplayAspectHeight) / (2 * kDisplayAspectHeight));
  } else {
    // Taller: full width, bars above and below.
    rect.width = output_width;
    rect.height =
        static_cast<int>((2 * w * kDisplayAspectHeight + kDisplayAspectWidth) / (2 * kDisplayAspectWidth));
  }
  // Rounded to the nearest pixel, which never overshoots: the output's own
  // side there is a whole number at least as long as the exact one.
  rect.x = (output_width - rect.width) / 2;
  rect.y = (output_height - rect.height) / 2;
  return rect;
}

ViewRect PictureRect(int output_width, int output_height, int source_width, int source_height,
                     Scaling scaling) {
  const ViewRect place = LetterboxRect(output_width, output_height);
  if (scaling == Scaling::kSharp || source_width <= 0 || source_height <= 0) return place;
  const int columns = place.width / source_width;
  const int rows = place.height / source_height;
  if (columns == 0 || rows == 0) return place;
  ViewRect rect{0, 0, columns * source_width, rows * source_height};
  rect.x = (output_width - rect.width) / 2;
  rect.y = (output_height - rect.height) / 2;
  return rect;
}

}  // namespace host
