#include "platform/private/gf1_voice.h"

#include <algorithm>

#include "platform/private/gf1_laws.h"
#include "platform/private/gf1_mix_run.h"

namespace platform {
namespace {

constexpr uint32_t kBeyondTheFrames = UINT32_MAX;
constexpr uint8_t kRampStepMask = 0x3F;
// Ramp limits are volume-register bits 15..8: index bits 11..4.
constexpr uint32_t kRampLimitShift = 4 + kGf1VolumeFractionBits;

bool Runs(uint8_t control) { return (control & kControlHalted) == 0; }

bool RollsOver(const Gf1Voice& voice) {
  return (voice.ramp_control & kRampRollover) != 0 && (voice.voice_control & kControlLoop) == 0;
}

// A side's gain for the mixer, in the units the mixer's samples need (bytes x
// 512, so the gain in 2^-24 units is scaled by 2^-25); 9 significant bits times
// a power of two, exact in a float.
constexpr float kMixGainScale = 1.0f / static_cast<float>(1u << (kVolumeGainShift + 1));
float MixGain(int32_t volume_index) { return static_cast<float>(VolumeGain(volume_index)) * kMixGainScale; }

// Below this many frames a run is mixed inline: ramp steps and loop ends make
// most runs one to three frames long.
constexpr uint32_t kShortRunFrames = 4;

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
// the voice's direction, or for a rolled-over voice the edge of the address
// space. When that lies beyond frames, any count beyond them does: most calls
// render a frame or two between port accesses, and need no division.
// Positions lie inside the 2^29 space, so the sums fit 32 bits.
uint32_t FramesToBoundary(const Gf1Voice& voice, uint32_t increment, uint32_t frames) {
  uint32_t distance;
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
      distance = voice.position + 1;
    } else {
      return 1;
    }
  }
  if (uint64_t{increment} * frames < distance) return kBeyondTheFrames;
  return (distance + increment - 1) / increment;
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

void RenderVoice(Gf1Voice& voice, const int8_t* memory, uint32_t frames, int32_t* mix, Gf1MixRun mix_run) {
  while (frames > 0) {
    if (!Runs(voice.voice_control)) {
      RunRampOnly(voice, frames);
      return;
    }
    // Until the voice meets its boundary its step and pan hold, and the frames
    // to the boundary only count down; the ramp may change the volume meanwhile.
    const uint32_t increment = static_cast<uint32_t>(voice.frequency >> 1);
    const int32_t step = (voice.voice_control & kControlDecreasing) != 0 ? -static_cast<int32_t>(increment)
                                                                         : static_cast<int32_t>(increment);
    const PanOffsets pan = PanAttenuation(voice.pan);
    uint32_t to_boundary = FramesToBoundary(voice, increment, frames);
    while (frames > 0) {
      const bool ramping = Runs(voice.ramp_control);
      uint32_t run = std::min(frames, to_boundary);
      if (ramping) run = std::min<uint32_t>(run, uint32_t{voice.ramp_wait} + 1);

      const int32_t volume_index = voice.volume >> kGf1VolumeFractionBits;
      const int32_t left_index = volume_index - pan.left;
      const int32_t right_index = volume_index - pan.right;
      if (mix != nullptr && (left_index > 0 || right_index > 0)) {
        const float gain_left = MixGain(left_index);
        const float gain_right = MixGain(right_index);
        if (run < kShortRunFrames) {
          MixFrameByFrame(memory, voice.position, step, run, gain_left, gain_right, mix);
        } else {
          mix_run(memory, voice.position, step, run, gain_left, gain_right, mix);
        }
      }
      if (mix != nullptr) mix += 2 * run;
      frames -= run;
      const bool boundary = run == to_boundary;
      if (boundary) {
        const int64_t last = voice.position + int64_t{step} * (run - 1);
        MeetBoundary(voice, last, last + step);
      } else {
        // Short of the boundary the position stays inside the address space.
        voice.position += static_cast<uint32_t>(step) * run;
        to_boundary -= run;
      }
      if (ramping) AdvanceRamp(voice, run);
      if (boundary) break;
    }
  }
}

}  // namespace platform
