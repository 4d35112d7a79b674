#pragma once
// Loading, fading, rotating and mixing palettes. Every DAC entry is written as
// its index on port 0x3C8 followed by red, green and blue on port 0x3C9; the
// DAC's own index step is never relied on, so an interrupt between two
// entries cannot shift the colours.

#include <cstdint>

#include "gfx/palette.h"

// DAC entry `entry` := colour: the index on port 0x3C8, then red, green and
// blue on port 0x3C9. Every routine here and every scene writes the DAC
// through it.
void WriteDacEntry(uint8_t entry, const DacColour& colour);
// DAC entries 0..255 from the palette.
void SetPalette(const Palette& palette);
// DAC entries first..last from the same palette entries; nothing when first > last.
void SetPaletteRange(const Palette& palette, uint8_t first, uint8_t last);
// Fades the whole DAC from black to the palette in 64 steps of 256 blanking
// waits each; component v shows as v * step / 63 at step 0..63.
void FadeInPalette(const Palette& palette);
// DAC entry e of first..last from palette entry first + (shift + e) mod count,
// count = last - first + 1; nothing when first > last. The rotation counts from
// e itself, not from e - first, so at shift 0 the range already shows turned
// by first mod count.
void RotatePaletteRange(const Palette& palette, uint8_t first, uint8_t last, uint8_t shift);
// out[k] = (a[k] * (127 - weight) + b[k] * weight) >> 7 for weight 0..127.
// The weights add up to 127 against a divisor of 128, so neither end gives an
// input back unchanged. out may be a or b. Touches no hardware.
void BlendPalette(const Palette& a, const Palette& b, Palette& out, uint8_t weight);
