#pragma once
// The sound model behind instrument recipes: layers of oscillators and noise,
// each with its own pitch sweep, envelope and filters, mixed, driven and
// scaled to 8-bit samples. Pure functions of their parameters: the same
// recipe gives the same bytes on every build.

#include <cstdint>
#include <optional>
#include <vector>

namespace composer {

enum class LayerSource { kSine, kSquare, kSaw, kTriangle, kNoise };

struct Envelope {
  double attack = 0;   // seconds, linear rise from 0 to 1
  double hold = 0;     // seconds at 1
  double decay = 0;    // seconds from 1 down to sustain; 0 = stay at 1
  double sustain = 0;  // level after the decay, 0..1 (ignored when decay is 0)
  double curve = 5;    // steepness of the decay; 0 = linear

  // The time after which the envelope no longer changes.
  double SettledAt() const { return attack + hold + decay; }
};

// A value that moves exponentially from `from` to `to` over `time` seconds.
struct Sweep {
  double from = 0;
  double to = 0;
  double time = 0;
};

struct FilterSpec {
  Sweep cutoff;  // Hz
  double q = 0.707;
};

struct Layer {
  LayerSource source = LayerSource::kSine;
  Sweep freq;  // Hz (not used by noise)
  double level = 1;
  double width = 0.5;  // pulse width of the square, 0..1
  double phase = 0;    // start phase in turns
  int unison = 1;      // voices spread over `detune`
  double detune = 0;   // cents from the lowest to the highest unison voice
  uint32_t seed = 1;   // noise
  Envelope envelope;
  std::optional<FilterSpec> lowpass;
  std::optional<FilterSpec> highpass;

  double SettledAt() const;
};

struct SoundSpec {
  int rate = 16574;               // samples per second the sound is made for
  int length = 0;                 // samples, even
  std::optional<int> loop_start;  // sample, even; the loop runs to the end
  double drive = 1;               // >1 saturates the mix softly
  double peak = 0.98;             // output peak as a fraction of full scale
  std::vector<Layer> layers;
};

// With a loop every pitch is moved to the nearest one that fits a whole number
// of cycles into the loop, so the loop repeats without a click.
double SnapToLoop(double freq, int rate, int loop_length);

std::vector<int8_t> RenderSound(const SoundSpec& spec);

}  // namespace composer
