#pragma once
// A finished picture of the 320x200 graphics mode as the monitor showed it.

#include <array>
#include <cstdint>

#include "platform/clock.h"

namespace platform {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;

struct Frame {
  uint64_t number = 0;    // frames composed since composing was turned on, from 0
  Picoseconds time = 0;   // the vertical retrace that ended it
  bool graphics = false;  // shown in mode 13h; in text mode the pixels are black
  std::array<uint8_t, kScreenWidth * kScreenHeight * 3> rgb{};  // 8-bit red, green, blue per pixel
};

}  // namespace platform
