#pragma once
// One GF1 voice: its registers as the chip holds them, and what one output
// frame does to it.
//
// A position is 20.9 fixed point (byte address and 9 fraction bits, 29 bits in
// all) and wraps at 1 MiB. Each frame, a running voice (control bits 0 and 1
// clear) first sounds the byte at its position interpolated linearly towards
// the next byte in memory, times its volume and pan gains; then moves by
// frequency control >> 1 (1/512 sample units; bit 0 is ignored), forwards or
// backwards; then meets its boundary: going up at position >= end, going down at
// position <= loop start. There a one-shot voice stops and rests on the
// boundary, a looped one jumps to the other boundary keeping the overshoot, a
// bidirectional one turns round reflecting it, and with ramp-control rollover
// (and no loop) it only raises its interrupt and runs on. Last, the volume ramp
// takes its step if one is due. A stopped voice is silent and stays put, but its
// ramp still runs.

#include <cstdint>

#include "platform/gf1_registers.h"

namespace platform {

inline constexpr uint32_t kGf1FractionBits = 9;
inline constexpr uint32_t kGf1PositionSpace = 1u << 29;
inline constexpr uint32_t kGf1PositionMask = kGf1PositionSpace - 1;
inline constexpr uint32_t kGf1AddressSpaceBytes = 1u << 20;
inline constexpr uint8_t kGf1CentrePan = 7;
// The chip keeps the volume index with three ramp fraction bits; register bit 0 is not stored.
inline constexpr uint32_t kGf1VolumeFractionBits = 3;

struct Gf1Voice {
  uint32_t position = 0;                    // 20.9 fixed point
  uint32_t loop_start = 0;                  // 20.9 fixed point
  uint32_t end = 0;                         // 20.9 fixed point
  uint16_t frequency = 0;                   // frequency control as written
  uint16_t volume = 0;                      // volume index << 3 | ramp fraction (register bits 15..1)
  uint8_t voice_control = kControlStopped;  // without the pending bit
  uint8_t ramp_control = kControlStopped;   // without the pending bit
  uint8_t ramp_rate = 0;
  uint8_t ramp_start = 0;
  uint8_t ramp_end = 0;
  uint8_t pan = kGf1CentrePan;
  uint16_t ramp_wait = 0;  // frames to pass before the frame that takes the next ramp step
  bool wave_irq_pending = false;
  bool ramp_irq_pending = false;
};

// A voice that neither runs nor ramps is silent and stays as it is, whatever the frames.
constexpr bool VoiceIsIdle(const Gf1Voice& voice) {
  return (voice.voice_control & kControlHalted) != 0 && (voice.ramp_control & kControlHalted) != 0;
}

// Frames between two ramp steps for a ramp-rate register value: 1, 8, 64 or 512.
constexpr uint16_t RampInterval(uint8_t ramp_rate) {
  return static_cast<uint16_t>(1u << (3 * (ramp_rate >> 6)));
}

// The mixer's inner loop (platform/private/gf1_mix_run.h): count frames of one
// voice from position (20.9 fixed point) moving by step each frame, at constant
// gains and with no boundary inside, added to mix (left, right interleaved).
using Gf1MixRun = void (*)(const int8_t* memory, uint32_t position, int32_t step, uint32_t count,
                           float gain_left, float gain_right, int32_t* mix);

// Runs voice for frames output frames, adding its sound to mix (left, right
// interleaved, 2 x frames values) through mix_run; with mix null the voice runs
// the same way unheard. memory is the 1 MiB address space followed by
// kGf1MemoryTailBytes more, the first of them repeating address 0, so the
// interpolation partner of the last byte is byte 0.
void RenderVoice(Gf1Voice& voice, const int8_t* memory, uint32_t frames, int32_t* mix, Gf1MixRun mix_run);

}  // namespace platform
