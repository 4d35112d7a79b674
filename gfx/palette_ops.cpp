/*
 * Sends palettes to the DAC whole, in part, dimmed or rotated, with WriteDacEntry as the one place
 * that touches the ports. The routines that send a palette first take a copy, so a fade keeps its
 * target colours through its long waits. BlendPalette only computes, and its result needs a
 * SetPalette to show.
 */
#include "gfx/palette_ops.h"

#include "gfx/screen.h"
#include "platform/pc.h"

namespace {
constexpr int kFadeSteps = 64;
constexpr int kBlanksPerFadeStep = 256;
}  // namespace

void WriteDacEntry(uint8_t entry, const DacColour& colour) {
  pc::PortWrite8(platform::kDacWriteIndexPort, entry);
  for (uint8_t component : colour) pc::PortWrite8(platform::kDacDataPort, component);
}

void SetPalette(const Palette& palette) { SetPaletteRange(palette, 0, 255); }

void SetPaletteRange(const Palette& palette, uint8_t first, uint8_t last) {
  if (first > last) return;
  const Palette copy = palette;
  // The counter is wider than uint8_t because with last = 255 an 8-bit one would wrap to 0 and
  // never end the loop.
  for (unsigned entry = first; entry <= last; ++entry) {
    WriteDacEntry(static_cast<uint8_t>(entry), PaletteColour(copy, static_cast<uint8_t>(entry)));
  }
}

void FadeInPalette(const Palette& palette) {
  const Palette copy = palette;
  for (unsigned step = 0; step < kFadeSteps; ++step) {
    for (int wait = 0; wait < kBlanksPerFadeStep; ++wait) WaitBlank();
    for (unsigned entry = 0; entry < 256; ++entry) {
      DacColour colour = PaletteColour(copy, static_cast<uint8_t>(entry));
      for (uint8_t& component : colour) component = static_cast<uint8_t>(component * step / (kFadeSteps - 1));
      WriteDacEntry(static_cast<uint8_t>(entry), colour);
    }
  }
}

void RotatePaletteRange(const Palette& palette, uint8_t first, uint8_t last, uint8_t shift) {
  if (first > last) return;
  const Palette copy = palette;
  const unsigned count = last - first + 1u;
  for (unsigned entry = first; entry <= last; ++entry) {
    // With first = 10, last = 13 and shift = 0, entry 10 takes 10 + 10 % 4 = 12 and entry 12 takes
    // 10.
    const unsigned source = first + (shift + entry) % count;
    WriteDacEntry(static_cast<uint8_t>(entry), PaletteColour(copy, static_cast<uint8_t>(source)));
  }
}

void BlendPalette(const Palette& a, const Palette& b, Palette& out, uint8_t weight) {
  for (size_t k = 0; k < out.size(); ++k) {
    // At most 255 * 127 = 32385, so the sum fits 16 bits; two inputs of 63 give 8001 >> 7 = 62.
    const uint16_t mix = static_cast<uint16_t>(a[k] * (127 - weight) + b[k] * weight);
    out[k] = static_cast<uint8_t>(mix >> 7);
  }
}
