#pragma once
// The picture show's own steps, open for tests.

#include <cstdint>

#include "gfx/palette.h"

// The scene's running state: the colour cycle's phase and the fade's weight
// and countdown. The scene starts them at 0, 127 and 3.
struct PictureShowState {
  uint8_t RotationPhase = 0;
  uint8_t FadeWeight = 127;
  uint8_t FadeCountdown = 3;
  Palette L{};  // the scene's scratch palette, all 63 (white) or all 0 (black)
};
extern PictureShowState PictureShow;

// 128 blanking waits, then DAC 16..143 from pal rotated by RotationPhase,
// which then steps on, wrapping from 127 to 0.
void CycleStep(const Palette& pal);
// One blend every fourth call: out = a blended towards L at FadeWeight, which
// counts down to 1 and stops there; DAC first..last are loaded from out.
void FadeStep(const Palette& a, Palette& out, uint8_t first, uint8_t last);
// Moves the values of picture 3's rows 0, 2..3, 8..15 and 32..63 (320-byte
// rows of its block) half a colour cycle on, then draws it at (0, 100).
void RecolourBands();
