#pragma once
// Where the 320x200 picture goes in a window of any shape: as large as fits
// at the 4:3 shape of the monitor it was made for (so each pixel is 1.2 times
// as tall as it is wide), centred, with black bars on the spare sides.

namespace host {

inline constexpr int kDisplayAspectWidth = 4;
inline constexpr int kDisplayAspectHeight = 3;

struct ViewRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const ViewRect&) const = default;
};

// The picture's place in an output of width x height pixels; empty when the
// output has no area.
ViewRect LetterboxRect(int output_width, int output_height);

}  // namespace host
