#include "platform/gf1_voice.h"

#include <algorithm>

#include "platform/gf1_laws.h"

namespace platform {
namespace {

constexpr uint32_t kForever = UINT32_MAX;
// Sample bytes are scaled by 256 to 16 bits; with 9 interpolation fraction bits a
// sample arrives as s16 x 2, and a gain in 2^-24 units brings 25 more bits.
constexpr uint32_t kMixShift = kVolumeGainShift + 1;
constexpr int64_t kMixRounding = int64_t{1} << (kMixShift - 1);
constexpr uint8_t kRampStepMask = 0x3F;
// Ramp limits are volume-register bits 15..8: index bits 11..4.
constexpr uint32_t kRampLimitShift = 4 + kGf1VolumeFractionBits;

bool Runs(uint8_t control) { return (control & kControlHalted) == 0; }

bool RollsOver(const Gf1Voice& voice) {
  return (voice.ramp_control & kRampRollover) != 0 && (voice.voice_control & kControlLoop) == 0;
}

// The tight loop: count frames of one voice at a constant gain, no boundary inside.
void MixRun(const int8_t* memory, uint32_t position, int32_t step, uint32_t count, int64_t gain_left,
            int64_t gain_right, int32_t* mix) {
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t address = position >> kGf1FractionBits;
    const int32_t fraction = static_cast<int32_t>(position & ((1u << kGf1FractionBits) - 1));
    const int32_t here = memory[address];
    const int32_t next = memory[address + 1];
    const int64_t sample = (here << kGf1FractionBits) + (next - here) * fraction;
    mix[2 * i] += static_cast<int32_t>((sample * gain_left + kMixRounding) >> kMixShift);
    mix[2 * i + 1] += static_cast<int32_t>((sample * gain_right + kMixRounding) >> kMixShift);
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
    const uint32_t gain_left = VolumeGain(volume_index - pan.left);
    const uint32_t gain_right = VolumeGain(volume_index - pan.right);
    if ((gain_left | gain_right) != 0) MixRun(memory, voice.position, step, run, gain_left, gain_right, mix);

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
