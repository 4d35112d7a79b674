// The second scene: pictures 3, 5, 6 and 4 animated through the palette only,
// then an interlaced wipe to black.
#include "demo/scenes/picture_show.h"

#include <algorithm>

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

// Weight runs 127 down to 0: a cycle step on source's colours, then source
// blended towards the fade target into working, whose first..last entries are loaded.
void FadeRangeOverCycle(Palette& source, Palette& working, uint8_t first, uint8_t last) {
  for (int weight = kFadeWeightStart; weight >= 0; --weight) {
    PictureShow.FadeWeight = static_cast<uint8_t>(weight);
    CycleStep(source);
    BlendPalette(source, PictureShow.FadeTarget, working, PictureShow.FadeWeight);
    SetPaletteRange(working, first, last);
  }
}
}  // namespace

void CycleStep(const Palette& palette) {
  WaitBlanks(kCycleBlanks);
  RotatePaletteRange(palette, kCycleFirst, kCycleLast, PictureShow.RotationPhase);
  PictureShow.RotationPhase = static_cast<uint8_t>((PictureShow.RotationPhase + 1) % kCycleLength);
}

void FadeStep(const Palette& source, Palette& out, uint8_t first, uint8_t last) {
  if (PictureShow.FadeCountdown != 0) {
    --PictureShow.FadeCountdown;
    return;
  }
  if (PictureShow.FadeWeight <= 1) return;
  BlendPalette(source, PictureShow.FadeTarget, out, PictureShow.FadeWeight);
  --PictureShow.FadeWeight;
  SetPaletteRange(out, first, last);
  PictureShow.FadeCountdown = kFadeCountdownStart;
}

void RecolourBands() {
  PictureSlot& picture = Pictures[3];
  // Bands from the doubling band_end = 1, 4, 16, 64: rows band_end / 2 .. band_end - 1.
  const uint32_t block_bytes = static_cast<uint32_t>(picture.Width) * picture.Height + kPictureSlackBytes;
  uint32_t first_row = 0;
  for (uint32_t band_end = 1; band_end <= 100 && picture.Pixels != nullptr; band_end *= 4) {
    // A block smaller than 64 rows of 320 is changed only as far as it reaches.
    const uint32_t end = std::min(band_end * kBandRowBytes, block_bytes);
    for (uint32_t offset = first_row * kBandRowBytes; offset < end; ++offset) {
      picture.Pixels[offset] = static_cast<uint8_t>((picture.Pixels[offset] + 48) % 127 + 16);
    }
    first_row = band_end * 2;
  }
  DrawPicture(3, 0, 100);
}

void PictureShowScene() {
  LogSceneStart("picture-show");
  PictureShowState& show = PictureShow;
  Palette& colours3 = StoredPalette(3);
  Palette& colours4 = StoredPalette(4);
  Palette& colours5 = StoredPalette(5);

  // Everything white, the upper half cleared, picture 3 below.
  show.FadeTarget.fill(kWhite);
  SetPalette(show.FadeTarget);
  pc::VideoFill(0, 0, kUpperHalfBytes);
  DrawPicture(3, 0, 100);
  show.RotationPhase = 0;
  show.FadeCountdown = kFadeCountdownStart;
  show.FadeWeight = kFadeWeightStart;

  // Picture 3 out of white into picture 5's colours.
  do {
    FadeStep(colours5, colours3, 0, 15);
    CycleStep(colours3);
  } while (!PositionReached(6, 63));
  LogPositionWait(6, 63);

  // Picture 5; entries 192..255 out of white.
  DrawPicture(5, CentredLeft(5), 50);
  FadeRangeOverCycle(colours5, colours3, 192, 255);

  // Picture 5's colours cycle.
  do {
    CycleStep(colours5);
  } while (!PositionReached(7, 31));
  LogPositionWait(7, 31);

  // The running light, two turns.
  for (int turn = 0; turn < 2; ++turn) {
    for (int shift = 31; shift >= 0; --shift) {
      for (int step = 0; step < 5; ++step) CycleStep(colours3);
      RotatePaletteRange(colours5, 192, 223, static_cast<uint8_t>(shift));
    }
  }

  // Picture 3's colours cycle.
  do {
    CycleStep(colours3);
  } while (!PositionReached(7, 63));
  LogPositionWait(7, 63);

  // Picture 6; its entry 241 out of black.
  show.FadeTarget.fill(kBlack);
  DrawPicture(6, CentredLeft(6), 80);
  SetPaletteRange(show.FadeTarget, 241, 241);
  FadeRangeOverCycle(colours5, colours3, 241, 241);

  // Picture 5's colours cycle.
  show.FadeTarget.fill(kWhite);
  do {
    CycleStep(colours5);
  } while (!PositionReached(8, 63));
  LogPositionWait(8, 63);

  // The recoloured bands flash white; the fade's countdown runs on from picture 3's fade.
  RecolourBands();
  show.FadeWeight = kFadeWeightStart;
  do {
    FadeStep(colours5, colours3, 1, 15);
    CycleStep(colours3);
  } while (!PositionReached(9, 63));
  LogPositionWait(9, 63);

  // Picture 4 out of white, with picture 5's colours as the working palette.
  SetPalette(show.FadeTarget);
  DrawPicture(4, 0, 0);
  show.FadeCountdown = kFadeCountdownStart;
  show.FadeWeight = kFadeWeightStart;
  do {
    FadeStep(colours4, colours5, 0, 15);
    CycleStep(colours5);
  } while (!PositionReached(11, 63));
  LogPositionWait(11, 63);

  // The closing wipe: even rows from the top, odd rows from the bottom.
  for (uint16_t row_pair = 0; row_pair < 100; ++row_pair) {
    for (int step = 0; step < 5; ++step) CycleStep(colours5);
    ClearScreenRow(2 * row_pair);
    ClearScreenRow(199 - 2 * row_pair);
  }
  LogSceneEnd("picture-show");
}
