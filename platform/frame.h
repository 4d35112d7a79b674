#pragma once
// A finished picture as the monitor showed it: the 320x200 graphics mode, or
// the text mode's 80x25 cells of 9x16 dots at 720x400.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/clock.h"

namespace platform {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kTextFrameWidth = 720;
inline constexpr int kTextFrameHeight = 400;

struct Frame {
  uint64_t number = 0;    // frames composed since composing was turned on, from 0
  Picoseconds time = 0;   // the vertical retrace that ended it
  bool graphics = false;  // shown in mode 13h (320x200); else in text mode (720x400)
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // 8-bit red, green, blue per pixel, row by row

  // Makes this a black frame of the mode's size (keeping its storage).
  void MakeBlack(bool graphics_mode) {
    graphics = graphics_mode;
    width = graphics ? kScreenWidth : kTextFrameWidth;
    height = graphics ? kScreenHeight : kTextFrameHeight;
    rgb.assign(static_cast<std::size_t>(width) * height * 3, 0);
  }
};

}  // namespace platform
