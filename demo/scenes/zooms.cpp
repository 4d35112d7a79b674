// The third scene: pictures 7 and 8 squeezed and stretched off-screen by
// ZoomSine, picture 9 sliding in, a fade of entries 1..32 and two line wipes.
#include "demo/picture_library.h"
#include "demo/scenes.h"
#include "demo/scenes/scene_support.h"
#include "demo/scenes/sync.h"
#include "gfx/draw_picture.h"
#include "gfx/palette_ops.h"
#include "gfx/picture.h"
#include "gfx/primitives.h"
#include "gfx/screen.h"
#include "gfx/sine_tables.h"

namespace {
constexpr uint16_t kCentreX = 160;
constexpr uint16_t kCentreY = 90;
constexpr uint16_t kFrameBlanks = 128;
constexpr uint16_t kFadeBlanks = 256;
constexpr uint16_t kWipeBlanks = 256;
constexpr uint8_t kWipeColumnColour = 40;

// One frame of the zooms: the whole image drawn afresh off-screen.
void ZoomFrame(uint8_t picture, uint16_t sx, uint16_t sy) {
  ClearVirtualScreen();
  WaitBlanks(kFrameBlanks);
  DrawPictureScaled(picture, kCentreX, kCentreY, sx, sy);
  ShowVirtualScreen();
}
}  // namespace

void ZoomScene() {
  LogSceneStart("zooms");
  const SineTable& z = ZoomSine;
  for (uint8_t slot = 1; slot <= 6; ++slot) FreePicture(slot);
  ReserveVirtualScreen();
  SetPalette(Pictures[7].Palette);
  BuildSineTable(ZoomSine, 128);

  for (int q = 1; q <= 180; ++q) ZoomFrame(7, z[q] / 2 + 1, z[q / 8 + 1] + 1);
  for (int q = 1; q <= 180; ++q) ZoomFrame(8, z[q] + 1, z[(q + 90) / 4 + 1] + 1);
  for (int q = 1; q <= 90; ++q) ZoomFrame(7, z[q] + 1, 128);
  ReleaseVirtualScreen();

  // Each copy lands one pixel further right over the one before.
  for (uint16_t q = 1; q <= 180; ++q) {
    WaitBlanks(kFrameBlanks);
    DrawPicture(9, q, 125);
  }
  WaitForPosition(12, 47);

  const Palette black{};
  for (int w = 0; w <= 127; ++w) {
    WaitBlanks(kFadeBlanks);
    BlendPalette(Pictures[9].Palette, black, Pictures[8].Palette, static_cast<uint8_t>(w));
    SetPaletteRange(Pictures[8].Palette, 1, 32);
  }
  for (int16_t k = 0; k <= 159; ++k) {
    WaitBlanks(kWipeBlanks);
    DrawLine(k, 0, k, 199, kWipeColumnColour);
    DrawLine(319 - k, 0, 319 - k, 199, kWipeColumnColour);
  }
  for (int16_t j = 0; j <= 99; ++j) {
    WaitBlanks(kWipeBlanks);
    DrawLine(0, j, 319, j, 0);
    DrawLine(0, 199 - j, 319, 199 - j, 0);
  }
  LogSceneEnd("zooms");
}
