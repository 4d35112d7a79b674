// The second scene: pictures 3, 5, 6 and 4 animated through the palette only,
// then an interlaced wipe to black.
#include "demo/scenes/picture_show.h"

#include <algorithm>

#include "demo/scenes.h"
#include "demo/scenes/scene_support.h"
#include "demo/scenes/sync.h"
#include "gfx/draw_picture.h"
#include "gfx/palette_ops.h"
#include "gfx/picture.h"
#include "gfx/screen.h"
#include "platform/pc.h"

namespace {
constexpr uint8_t kCycleFirst = 16;
constexpr uint8_t kCycleLast = 143;
constexpr uint8_t kCycleLength = 128;
constexpr uint16_t kCycleBlanks = 128;
constexpr uint8_t kFadeCountdownStart = 3;
constexpr uint8_t kFadeWeightStart = 127;
constexpr uint8_t kWhite = 63;
constexpr uint8_t kBlack = 0;
constexpr uint32_t kBandRowBytes = 320;
constexpr uint32_t kUpperHalfBytes = 32000;

Palette& StoredPalette(uint8_t picture) { return Pictures[picture].Palette; }

uint16_t CentredLeft(uint8_t picture) { return static_cast<uint16_t>(160 - Pictures[picture].Width / 2); }

// Weight runs 127 down to 0: cycle on pal, blend source towards L into the
// working palette, and load the faded entries.
void FadeRangeOverCycle(Palette& source, Palette& working, uint8_t first, uint8_t last) {
  for (int weight = kFadeWeightStart; weight >= 0; --weight) {
    PictureShow.FadeWeight = static_cast<uint8_t>(weight);
    CycleStep(source);
    BlendPalette(source, PictureShow.L, working, PictureShow.FadeWeight);
    SetPaletteRange(working, first, last);
  }
}
}  // namespace

void CycleStep(const Palette& pal) {
  WaitBlanks(kCycleBlanks);
  RotatePaletteRange(pal, kCycleFirst, kCycleLast, PictureShow.RotationPhase);
  PictureShow.RotationPhase = static_cast<uint8_t>((PictureShow.RotationPhase + 1) % kCycleLength);
}

void FadeStep(const Palette& a, Palette& out, uint8_t first, uint8_t last) {
  if (PictureShow.FadeCountdown != 0) {
    --PictureShow.FadeCountdown;
    return;
  }
  if (PictureShow.FadeWeight <= 1) return;
  BlendPalette(a, PictureShow.L, out, PictureShow.FadeWeight);
  --PictureShow.FadeWeight;
  SetPaletteRange(out, first, last);
  PictureShow.FadeCountdown = kFadeCountdownStart;
}

void RecolourBands() {
  PictureSlot& picture = Pictures[3];
  // Bands from the doubling b = 1, 4, 16, 64: rows previous b * 2 .. b - 1.
  const uint32_t block_bytes = static_cast<uint32_t>(picture.Width) * picture.Height + kPictureSlackBytes;
  uint32_t first_row = 0;
  for (uint32_t b = 1; b <= 100 && picture.Pixels != nullptr; b *= 4) {
    // A block smaller than 64 rows of 320 is changed only as far as it reaches.
    const uint32_t end = std::min(b * kBandRowBytes, block_bytes);
    for (uint32_t i = first_row * kBandRowBytes; i < end; ++i) {
      picture.Pixels[i] = static_cast<uint8_t>((picture.Pixels[i] + 48) % 127 + 16);
    }
    first_row = b * 2;
  }
  DrawPicture(3, 0, 100);
}

void PictureShowScene() {
  LogSceneStart("picture-show");
  PictureShowState& s = PictureShow;
  Palette& p3 = StoredPalette(3);
  Palette& p4 = StoredPalette(4);
  Palette& p5 = StoredPalette(5);

  // 1. Everything white, the upper half cleared, picture 3 below.
  s.L.fill(kWhite);
  SetPalette(s.L);
  pc::VideoFill(0, 0, kUpperHalfBytes);
  DrawPicture(3, 0, 100);
  s.RotationPhase = 0;
  s.FadeCountdown = kFadeCountdownStart;
  s.FadeWeight = kFadeWeightStart;

  // 2. Picture 3 out of white into P5's colours.
  do {
    FadeStep(p5, p3, 0, 15);
    CycleStep(p3);
  } while (!PositionReached(6, 63));
  LogPositionWait(6, 63);

  // 3. Picture 5; entries 192..255 out of white.
  DrawPicture(5, CentredLeft(5), 50);
  FadeRangeOverCycle(p5, p3, 192, 255);

  // 4.
  do {
    CycleStep(p5);
  } while (!PositionReached(7, 31));
  LogPositionWait(7, 31);

  // 5. The running light, two turns.
  for (int turn = 0; turn < 2; ++turn) {
    for (int k = 31; k >= 0; --k) {
      for (int i = 0; i < 5; ++i) CycleStep(p3);
      RotatePaletteRange(p5, 192, 223, static_cast<uint8_t>(k));
    }
  }

  // 6.
  do {
    CycleStep(p3);
  } while (!PositionReached(7, 63));
  LogPositionWait(7, 63);

  // 7. Picture 6; its entry 241 out of black.
  s.L.fill(kBlack);
  DrawPicture(6, CentredLeft(6), 80);
  SetPaletteRange(s.L, 241, 241);
  FadeRangeOverCycle(p5, p3, 241, 241);

  // 8.
  s.L.fill(kWhite);
  do {
    CycleStep(p5);
  } while (!PositionReached(8, 63));
  LogPositionWait(8, 63);

  // 9. The recoloured bands flash white; the countdown runs on from step 2.
  RecolourBands();
  s.FadeWeight = kFadeWeightStart;
  do {
    FadeStep(p5, p3, 1, 15);
    CycleStep(p3);
  } while (!PositionReached(9, 63));
  LogPositionWait(9, 63);

  // 10. Picture 4 out of white, with P5 as the working palette.
  SetPalette(s.L);
  DrawPicture(4, 0, 0);
  s.FadeCountdown = kFadeCountdownStart;
  s.FadeWeight = kFadeWeightStart;
  do {
    FadeStep(p4, p5, 0, 15);
    CycleStep(p5);
  } while (!PositionReached(11, 63));
  LogPositionWait(11, 63);

  // 11. Even rows from the top, odd rows from the bottom.
  for (uint16_t k = 0; k < 100; ++k) {
    for (int i = 0; i < 5; ++i) CycleStep(p5);
    ClearScreenRow(2 * k);
    ClearScreenRow(199 - 2 * k);
  }
  LogSceneEnd("picture-show");
}
