#pragma once
// The mixer's inner loop: frames of one voice at constant gains with no
// boundary inside, each side adding round(sample x gain) (the product taken in
// single precision, ties to even) to the mix. The sample is the 9-bit
// fraction's linear interpolation between the byte at the position and the
// next byte, as a 16-bit value x 2 (bytes x 512), so a gain in 2^-25 units of
// the card's volume law is exact in a float and every version rounds the same
// product.

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/gf1_mixer.h"
#include "platform/private/gf1_voice.h"

namespace platform {

// The memory a mixer reads: the address space followed by this many bytes,
// the first a copy of address 0 (the interpolation partner of the last byte),
// the rest there for the wide versions, which fetch 16 bytes from the first
// address of a group whatever follows it.
inline constexpr uint32_t kGf1MemoryTailBytes = 16;

// The path's loop; the path must be supported (Gf1MixerPathSupported).
Gf1MixRun Gf1MixRunFor(Gf1MixerPath path);

inline constexpr int32_t kGf1FractionMask = (1 << kGf1FractionBits) - 1;
inline constexpr int32_t kGf1OneSample = 1 << kGf1FractionBits;

// Rounds to the nearest integer, ties to even: the same instruction as the vector loops.
inline int32_t RoundToInt(float value) {
#if defined(__SSE2__)
  return _mm_cvtss_si32(_mm_set_ss(value));
#else
  return static_cast<int32_t>(std::nearbyint(value));
#endif
}

// Frame by frame, the same arithmetic as the vector loops: their tails, and
// the short runs of ramp steps and loop ends.
inline void MixFrameByFrame(const int8_t* memory, uint32_t position, int32_t step, uint32_t count,
                            float gain_left, float gain_right, int32_t* mix) {
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t address = position >> kGf1FractionBits;
    const int32_t fraction = static_cast<int32_t>(position) & kGf1FractionMask;
    const float sample =
        static_cast<float>(memory[address] * (kGf1OneSample - fraction) + memory[address + 1] * fraction);
    mix[2 * i] += RoundToInt(sample * gain_left);
    mix[2 * i + 1] += RoundToInt(sample * gain_right);
    position += static_cast<uint32_t>(step);
  }
}

}  // namespace platform
