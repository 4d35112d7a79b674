// The third scene: pictures 7 and 8 squeezed and stretched off-screen by
// ZoomSine, picture 9 sliding in, a fade of entries 1..32 and two line wipes.
#include "demo/scenes/zooms.h"

#include "demo/picture_library.h"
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
  const SineTable& curve = ZoomSine;
  for (uint8_t slot = 1; slot <= 6; ++slot) FreePicture(slot);
  ReserveVirtualScreen();
  SetPalette(Pictures[7].Palette);
  BuildSineTable(ZoomSine, 128);

  for (int step = 1; step <= 180; ++step) ZoomFrame(7, curve[step] / 2 + 1, curve[step / 8 + 1] + 1);
  for (int step = 1; step <= 180; ++step) ZoomFrame(8, curve[step] + 1, curve[(step + 90) / 4 + 1] + 1);
  for (int step = 1; step <= 90; ++step) ZoomFrame(7, curve[step] + 1, 128);
  ReleaseVirtualScreen();

  // Each copy lands one pixel further right over the one before.
  for (uint16_t left = 1; left <= 180; ++left) {
    WaitBlanks(kFrameBlanks);
    DrawPicture(9, left, 125);
  }
  WaitForPosition(12, 47);

  const Palette black{};
  for (int weight = 0; weight <= 127; ++weight) {
    WaitBlanks(kFadeBlanks);
    BlendPalette(Pictures[9].Palette, black, Pictures[8].Palette, static_cast<uint8_t>(weight));
    SetPaletteRange(Pictures[8].Palette, 1, 32);
  }
  for (int16_t column = 0; column <= 159; ++column) {
    WaitBlanks(kWipeBlanks);
    DrawLine(column, 0, column, 199, kWipeColumnColour);
    DrawLine(319 - column, 0, 319 - column, 199, kWipeColumnColour);
  }
  for (int16_t row = 0; row <= 99; ++row) {
    WaitBlanks(kWipeBlanks);
    DrawLine(0, row, 319, row, 0);
    DrawLine(0, 199 - row, 319, 199 - row, 0);
  }
  LogSceneEnd("zooms");
}
