#include "platform/private/gf1_voice.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/private/gf1_laws.h"

namespace platform {
namespace {

constexpr uint32_t kForever = UINT32_MAX;
constexpr uint8_t kRampStepMask = 0x3F;
// Ramp limits are volume-register bits 15..8: index bits 11..4.
constexpr uint32_t kRampLimitShift = 4 + kGf1VolumeFractionBits;
constexpr int32_t kFractionMask = (1 << kGf1FractionBits) - 1;
constexpr int32_t kOneSample = 1 << kGf1FractionBits;

bool Runs(uint8_t control) { return (control & kControlHalted) == 0; }

bool RollsOver(const Gf1Voice& voice) {
  return (voice.ramp_control & kRampRollover) != 0 && (voice.voice_control & kControlLoop) == 0;
}

// A side's gain for the mixer. Interpolated samples arrive as 16-bit values x 2
// (bytes x 512), so the gain in 2^-24 units is scaled by 2^-25; the result, 9
// significant bits times a power of two, is exact in a float.
constexpr float kMixGainScale = 1.0f / static_cast<float>(1u << (kVolumeGainShift + 1));
float MixGain(int32_t volume_index) { return static_cast<float>(VolumeGain(volume_index)) * kMixGainScale; }

// Rounds to the nearest integer, ties to even: the same instruction as the vector path.
int32_t RoundToInt(float value) {
#if defined(__SSE2__)
  return _mm_cvtss_si32(_mm_set_ss(value));
#else
  return static_cast<int32_t>(std::nearbyint(value));
#endif
}

// The tight loop: count frames of one voice at a constant gain, no boundary inside.
// Each side adds round(sample x gain), the product taken in single precision.
void MixRun(const int8_t* memory, uint32_t position, int32_t step, uint32_t count, float gain_left,
            float gain_right, int32_t* mix) {
  uint32_t i = 0;
#if defined(__SSE2__)
  // Four frames at a time: the sample bytes are fetched one by one, the rest is vector work.
  const __m128 gains = _mm_setr_ps(gain_left, gain_right, gain_left, gain_right);
  const __m128i fraction_mask = _mm_set1_epi32(kFractionMask);
  const __m128i one_sample = _mm_set1_epi32(kOneSample);
  const uint32_t step_bits = static_cast<uint32_t>(step);
  for (; i + 4 <= count; i += 4) {
    const uint32_t p0 = position;
    const uint32_t p1 = p0 + step_bits;
    const uint32_t p2 = p1 + step_bits;
    const uint32_t p3 = p2 + step_bits;
    position = p3 + step_bits;
    const uint32_t a0 = p0 >> kGf1FractionBits, a1 = p1 >> kGf1FractionBits;
    const uint32_t a2 = p2 >> kGf1FractionBits, a3 = p3 >> kGf1FractionBits;
    // Per frame the pair (byte here, next byte) against the weights (512 - fraction, fraction).
    const __m128i bytes = _mm_setr_epi16(memory[a0], memory[a0 + 1], memory[a1], memory[a1 + 1], memory[a2],
                                         memory[a2 + 1], memory[a3], memory[a3 + 1]);
    const __m128i fractions =
        _mm_and_si128(_mm_setr_epi32(static_cast<int32_t>(p0), static_cast<int32_t>(p1),
                                     static_cast<int32_t>(p2), static_cast<int32_t>(p3)),
                      fraction_mask);
    const __m128i weights = _mm_or_si128(_mm_sub_epi32(one_sample, fractions), _mm_slli_epi32(fractions, 16));
    const __m128 samples = _mm_cvtepi32_ps(_mm_madd_epi16(bytes, weights));
    const __m128 first = _mm_mul_ps(_mm_unpacklo_ps(samples, samples), gains);
    const __m128 second = _mm_mul_ps(_mm_unpackhi_ps(samples, samples), gains);
    __m128i* out = reinterpret_cast<__m128i*>(mix + 2 * i);
    _mm_storeu_si128(out, _mm_add_epi32(_mm_loadu_si128(out), _mm_cvtps_epi32(first)));
    _mm_storeu_si128(out + 1, _mm_add_epi32(_mm_loadu_si128(out + 1), _mm_cvtps_epi32(second)));
  }
#endif
  for (; i < count; ++i) {
    const uint32_t address = position >> kGf1FractionBits;
    const int32_t fraction = static_cast<int32_t>(position) & kFractionMask;
    const float sample =
        static_cast<float>(memory[address] * (kOneSample - fraction) + memory[address + 1] * fraction);
    mix[2 * i] += RoundToInt(sample * gain_left);
    mix[2 * i + 1] += RoundToInt(sample * gain_right);
    position += static_cast<uint32_t>(step);
  }
}

// One ramp step. At a limit the ramp stops there, or with loop restarts from the
// other limit, or with loop and bidirectional turns round. The comparison is
// one-sided: a ramp started beyond its far limit lands on it at the first step.
void StepRamp(Gf1Voice& voice) {
  const int32_t step = static_cast<int32_t>(voice.ramp_rate & kRampStepMask) << kGf1VolumeFractionBits;
  const int32_t low = static_cast<int32_t>(voice.ramp_start) << kRampLimitShift;
  const int32_t high = static_cast<int32_t>(voice.ramp_end) << kRampLimitShift;
  const bool down = (voice.ramp_control & kControlDecreasing) != 0;
  int32_t volume = voice.volume;
  bool at_limit;
  if (down) {
    volume -= step;
    at_limit = volume <= low;
    if (at_limit) volume = low;
  } else {
    volume += step;
    at_limit = volume >= high;
    if (at_limit) volume = high;
  }
  if (at_limit) {
    if ((voice.ramp_control & kControlIrqEnable) != 0) voice.ramp_irq_pending = true;
    if ((voice.ramp_control & kControlLoop) == 0) {
      voice.ramp_control |= kControlStopped;
    } else if ((voice.ramp_control & kControlBidirectional) != 0) {
      voice.ramp_control ^= kControlDecreasing;
    } else {
      volume = down ? high : low;
    }
  }
  voice.volume = static_cast<uint16_t>(volume);
}

// Moves a running ramp on by frames, which must not pass its next step.
void AdvanceRamp(Gf1Voice& voice, uint32_t frames) {
  if (frames <= voice.ramp_wait) {
    voice.ramp_wait = static_cast<uint16_t>(voice.ramp_wait - frames);
    return;
  }
  StepRamp(voice);
  voice.ramp_wait = static_cast<uint16_t>(RampInterval(voice.ramp_rate) - 1);
}

// Frames until the advance that needs a look: the one reaching the boundary in
// the voice's direction, or for a rolled-over voice the edge of the address space.
uint32_t FramesToBoundary(const Gf1Voice& voice, uint32_t increment) {
  uint64_t distance;
  if ((voice.voice_control & kControlDecreasing) == 0) {
    if (voice.position < voice.end) {
      distance = voice.end - voice.position;
    } else if (RollsOver(voice)) {
      distance = kGf1PositionSpace - voice.position;
    } else {
      return 1;
    }
  } else {
    if (voice.position > voice.loop_start) {
      distance = voice.position - voice.loop_start;
    } else if (RollsOver(voice)) {
      distance = uint64_t{voice.position} + 1;
    } else {
      return 1;
    }
  }
  if (increment == 0) return kForever;
  return static_cast<uint32_t>(std::min<uint64_t>(kForever, (distance + increment - 1) / increment));
}

// The boundary rules, applied to an advance from previous to moved (unwrapped).
void MeetBoundary(Gf1Voice& voice, int64_t previous, int64_t moved) {
  const int64_t start = voice.loop_start;
  const int64_t end = voice.end;
  const bool loop = (voice.voice_control & kControlLoop) != 0;
  const bool bidirectional = (voice.voice_control & kControlBidirectional) != 0;
  const bool rollover = RollsOver(voice);
  const bool down = (voice.voice_control & kControlDecreasing) != 0;
  const bool reached = down ? moved <= start && (!rollover || previous > start)
                            : moved >= end && (!rollover || previous < end);
  if (reached) {
    if ((voice.voice_control & kControlIrqEnable) != 0) voice.wave_irq_pending = true;
    if (loop && bidirectional) {
      voice.voice_control ^= kControlDecreasing;
      moved = down ? start + (start - moved) : end - (moved - end);
    } else if (loop) {
      moved = down ? end - (start - moved) : start + (moved - end);
    } else if (!rollover) {
      voice.voice_control |= kControlStopped;
      moved = down ? start : end;
    }
  }
  voice.position = static_cast<uint32_t>(moved) & kGf1PositionMask;
}

// A stopped voice: silent and still, only its ramp moves.
void RunRampOnly(Gf1Voice& voice, uint32_t frames) {
  while (frames > 0 && Runs(voice.ramp_control)) {
    const uint32_t run = std::min<uint32_t>(frames, uint32_t{voice.ramp_wait} + 1);
    AdvanceRamp(voice, run);
    frames -= run;
  }
}

}  // namespace

void RenderVoice(Gf1Voice& voice, const int8_t* memory, uint32_t frames, int32_t* mix) {
  while (frames > 0) {
    if (!Runs(voice.voice_control)) {
      RunRampOnly(voice, frames);
      return;
    }
    const bool ramping = Runs(voice.ramp_control);
    const uint32_t increment = static_cast<uint32_t>(voice.frequency >> 1);
    const int32_t step = (voice.voice_control & kControlDecreasing) != 0 ? -static_cast<int32_t>(increment)
                                                                         : static_cast<int32_t>(increment);
    const uint32_t to_boundary = FramesToBoundary(voice, increment);
    uint32_t run = std::min(frames, to_boundary);
    if (ramping) run = std::min<uint32_t>(run, uint32_t{voice.ramp_wait} + 1);

    const int32_t volume_index = voice.volume >> kGf1VolumeFractionBits;
    const PanOffsets pan = PanAttenuation(voice.pan);
    const int32_t left_index = volume_index - pan.left;
    const int32_t right_index = volume_index - pan.right;
    if (left_index > 0 || right_index > 0) {
      MixRun(memory, voice.position, step, run, MixGain(left_index), MixGain(right_index), mix);
    }

    const int64_t last = voice.position + int64_t{step} * (run - 1);
    if (run == to_boundary) {
      MeetBoundary(voice, last, last + step);
    } else {
      voice.position = static_cast<uint32_t>(last + step);
    }
    if (ramping) AdvanceRamp(voice, run);
    mix += 2 * run;
    frames -= run;
  }
}

}  // namespace platform
