#pragma once
// The second scene, and its own steps, open for tests.

#include <cstdint>

#include "gfx/palette.h"

// Pictures 3 to 6 with colour cycling, fades and recoloured bands, until the
// closing wipe after row 63 of order 11.
void PictureShowScene();

// The scene's running state: the colour cycle's phase, the fade's weight and
// countdown, and the colour the fades run towards. The scene starts them at
// 0, 127 and 3.
struct PictureShowState {
  uint8_t RotationPhase = 0;
  uint8_t FadeWeight = 127;
  uint8_t FadeCountdown = 3;
  Palette FadeTarget{};  // all 63 (white) or all 0 (black)

  bool operator==(const PictureShowState&) const = default;
};
extern PictureShowState PictureShow;

// 128 blanking waits, then DAC 16..143 from palette rotated by RotationPhase,
// which then steps on, wrapping from 127 to 0.
void CycleStep(const Palette& palette);
// One blend every fourth call: out = source blended towards FadeTarget at
// FadeWeight, which counts down to 1 and stops there; DAC first..last are
// loaded from out.
void FadeStep(const Palette& source, Palette& out, uint8_t first, uint8_t last);
// Moves the values of picture 3's rows 0, 2..3, 8..15 and 32..63 (320-byte
// rows of its block) half a colour cycle on, then draws it at (0, 100).
void RecolourBands();
