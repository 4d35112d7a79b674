#pragma once
// The GF1's volume and pan laws, each in one place so that a measurement of a
// real card can replace either without touching the mixer.

#include <array>
#include <cstdint>

namespace platform {

// The 12-bit volume index is an exponent (bits 11..8) and a mantissa (bits
// 7..0): gain = (256 + mantissa) / 2^(24 - exponent). Returned in units of
// 2^-24, so full scale (4095) is 511 << 15, just under 1.0. An index of 0 or
// below is silence.
constexpr uint32_t VolumeGain(int32_t volume_index) {
  if (volume_index <= 0) return 0;
  return (256u + (static_cast<uint32_t>(volume_index) & 0xFF)) << (static_cast<uint32_t>(volume_index) >> 8);
}
inline constexpr uint32_t kVolumeGainShift = 24;

// Pan works in the log domain: each side's volume index is lowered by an offset
// before the gain lookup. The offsets are round(-128 log2((15 - p) / 15)), one
// volume-index unit per step, which gives an equal-power law; position 15 mutes
// the left side and 0 the right. There is no exact centre (7 leans left).
struct PanOffsets {
  int32_t left;
  int32_t right;
};
constexpr PanOffsets PanAttenuation(uint8_t pan) {
  constexpr std::array<int16_t, 16> kOffsets = {0,   13,  26,  41,  57,  75,  94,  116,
                                                141, 169, 203, 244, 297, 372, 500, 4095};
  return {kOffsets[pan & 0x0F], kOffsets[15 - (pan & 0x0F)]};
}

}  // namespace platform
