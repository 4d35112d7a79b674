// The first scene: the music starts, picture 1 fades in at half size, zooms
// to full size, picture 2 joins it, and entries 20..23 flash on the beat.
#include "demo/scenes/opening.h"

#include "demo/scenes/scene_support.h"
#include "demo/scenes/sync.h"
#include "gfx/draw_picture.h"
#include "gfx/palette_ops.h"
#include "gfx/picture.h"
#include "platform/pc.h"
#include "player/player.h"

namespace {
constexpr uint8_t kTitlePicture = 1;
constexpr uint8_t kSecondPicture = 2;
constexpr uint16_t kCentreX = 160;
constexpr uint16_t kCentreY = 100;
constexpr uint16_t kHalfSize = 64;
constexpr uint16_t kZoomBlanks = 100;
constexpr uint32_t kMusicSettleMs = 120;
}  // namespace

void OpeningScene() {
  LogSceneStart("opening");
  const Palette black{};
  uint8_t flash_state = 1;
  uint8_t on_beat = 0;
  SetPalette(black);

  DrawPictureZoomed(kTitlePicture, kCentreX, kCentreY, kHalfSize);
  StartMusic();
  pc::DosDelay(kMusicSettleMs);
  FadeInPalette(Pictures[kTitlePicture].Palette);
  ToggleBeatFlash(flash_state);
  BeatFlashUntil(2, 0, 2, flash_state, on_beat);

  // Each step's rectangle covers the one before, so the zoom never clears.
  for (uint16_t scale = 65; scale <= 96; ++scale) {
    DrawPictureZoomed(kTitlePicture, kCentreX, kCentreY, scale);
    WaitBlanks(kZoomBlanks);
  }
  ToggleBeatFlash(flash_state);
  for (uint16_t scale = 97; scale <= 128; ++scale) {
    DrawPictureZoomed(kTitlePicture, kCentreX, kCentreY, scale);
    WaitBlanks(kZoomBlanks);
  }

  BeatFlashUntil(4, 63, 4, flash_state, on_beat);
  DrawPicture(kSecondPicture, 228, 63);
  BeatFlashUntil(5, 63, 4, flash_state, on_beat);
  LogSceneEnd("opening");
}
