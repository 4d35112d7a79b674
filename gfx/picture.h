#pragma once
// The picture table the drawing routines index by slot. The picture library
// (demo/) fills it; the scenes draw from it.

#include <array>
#include <cstdint>

#include "gfx/palette.h"
#include "gfx/picture_format.h"

struct PictureSlot {
  uint16_t Width = 0;
  uint16_t Height = 0;
  uint8_t* Pixels = nullptr;  // Width * Height + kPictureSlackBytes bytes from the heap, or none
  std::array<uint8_t, kPicturePaletteBytes> Palette{};  // the picture's colours (a ::Palette)

  // The pixel at byte index i of the block; 0 past the block, so that a
  // picture whose size breaks the scenes' limits can never read stray memory.
  uint8_t PixelAt(uint32_t i) const {
    return Pixels != nullptr && i < static_cast<uint32_t>(Width) * Height + kPictureSlackBytes ? Pixels[i]
                                                                                               : 0;
  }

  bool operator==(const PictureSlot&) const = default;
};

extern std::array<PictureSlot, kPictureSlotCount> Pictures;
