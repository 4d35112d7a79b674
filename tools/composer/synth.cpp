/*
 * Renders a sound recipe by adding its layers, one after the other, into a shared mix of doubles,
 * then saturating, scaling and rounding that mix to 8 bits. Within a layer the signal runs from
 * oscillator or noise through the filters, then through level and envelope. Phases, noise and
 * filter memory are created anew for each layer, so layers affect each other only through the sum
 * and the final scaling.
 */
#include "tools/composer/synth.h"

#include <algorithm>
#include <cmath>

#include "tools/composer/fixed_math.h"
#include "tools/composer/waves.h"

namespace composer {
namespace {

// Interpolates by ratio, so equal times give equal musical intervals: from 400 to 100 over 1 s
// passes 200 at 0.5 s. Unequal ends must be non-zero and of one sign for the logarithm.
double SweepAt(const Sweep& sweep, double t) {
  if (sweep.time <= 0 || sweep.from == sweep.to) return sweep.to;
  if (t >= sweep.time) return sweep.to;
  return sweep.from * Exp2(t / sweep.time * Log2(sweep.to / sweep.from));
}

// Stages of zero length are passed over before their division. With sustain 0 and curve 5, halfway
// through the decay gives (0.0821 - 0.0067) / 0.9933, about 0.076.
double EnvelopeAt(const Envelope& env, double t) {
  if (t < env.attack) return t / env.attack;
  t -= env.attack;
  if (t < env.hold) return 1.0;
  t -= env.hold;
  if (env.decay <= 0) return 1.0;
  if (t >= env.decay) return env.sustain;
  const double u = t / env.decay;
  // An exponential fall rescaled to reach the sustain level exactly at the end.
  const double shape =
      env.curve > 0 ? (Exp(-env.curve * u) - Exp(-env.curve)) / (1.0 - Exp(-env.curve)) : 1.0 - u;
  return env.sustain + (1.0 - env.sustain) * shape;
}

// Smooths the step of a saw or square edge over one sample (PolyBLEP), so the
// harmonics above half the rate do not fold back as audible whistles.
double PolyBlep(double t, double dt) {
  // Just after the edge the correction climbs from -1 to 0; just before it, from 0 to 1. A saw
  // minus this passes through 0 at its jump.
  if (t < dt) {
    const double x = t / dt;
    return x + x - x * x - 1.0;
  }
  if (t > 1.0 - dt) {
    const double x = (t - 1.0) / dt;
    return x * x + x + x + 1.0;
  }
  return 0.0;
}

double Wrap(double t) { return t - std::floor(t); }

double OscillatorValue(LayerSource source, double t, double dt, double width) {
  switch (source) {
    case LayerSource::kSine:
      return SineOfTurns(t);
    case LayerSource::kSaw:
      return 2.0 * t - 1.0 - PolyBlep(t, dt);
    // With width 0.25 the mean is -0.5, so the levels become 1.5 and -0.5. The first correction
    // smooths the rise at phase 0, the second the fall at `width`.
    case LayerSource::kSquare:
      // Centred on its mean (2 width - 1), so a narrow pulse carries no DC: the
      // sample keeps its headroom and notes start and stop without a thump.
      return (t < width ? 1.0 : -1.0) - (2.0 * width - 1.0) + PolyBlep(t, dt) -
             PolyBlep(Wrap(t - width + 1.0), dt);
    case LayerSource::kTriangle:
      return t < 0.25 ? 4 * t : t < 0.75 ? 2 - 4 * t : 4 * t - 4;
    case LayerSource::kNoise:
      break;
  }
  return 0.0;
}

// Two-pole state-variable filter in the trapezoidal form: stable at every
// cutoff below half the rate, and cheap to retune on every sample.
class StateVariableFilter {
 public:
  enum class Mode { kLow, kHigh };
  StateVariableFilter(Mode mode, const FilterSpec& filter, int rate)
      : mode_(mode), spec_(filter), rate_(rate) {}

  // Must run once per sample in order, because each call advances the two integrator states. The
  // cutoff is held to 0.45 of the rate, as the tangent grows without bound towards half the rate.
  double Process(double input, double t) {
    const double cutoff = std::min(SweepAt(spec_.cutoff, t), 0.45 * rate_);
    const double g = TanOfHalfTurns(cutoff / rate_);
    const double k = 1.0 / spec_.q;
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = input - ic2_;
    const double v1 = a1 * ic1_ + a2 * v3;
    const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    // v2 is the low-pass output and v1 the band-pass; taking both from the input leaves the
    // high-pass.
    return mode_ == Mode::kLow ? v2 : input - k * v1 - v2;
  }

 private:
  Mode mode_;
  FilterSpec spec_;
  int rate_;
  double ic1_ = 0;
  double ic2_ = 0;
};

// tanh-like soft saturation, exact 1 at +-3 and flat beyond.
double SoftClip(double x) {
  if (x >= 3.0) return 1.0;
  if (x <= -3.0) return -1.0;
  return x * (27.0 + x * x) / (27.0 + 9.0 * x * x);
}

void RenderLayer(const Layer& layer, const SoundSpec& sound, std::vector<double>& mix) {
  // Zero stands for no loop and turns pitch snapping off.
  const int loop_length = sound.loop_start ? sound.length - *sound.loop_start : 0;
  std::vector<double> out(mix.size());
  if (layer.source == LayerSource::kNoise) {
    NoiseSource noise(layer.seed);
    for (double& v : out) v = noise.Next();
  } else {
    for (int voice = 0; voice < layer.unison; ++voice) {
      // Three voices with a detune of 20 get -10, 0 and +10 cents. A single voice skips the
      // division by zero.
      const double cents =
          layer.unison > 1 ? layer.detune * (static_cast<double>(voice) / (layer.unison - 1) - 0.5) : 0;
      const double factor = Exp2(cents / 1200.0);
      Sweep freq{layer.freq.from * factor, layer.freq.to * factor, layer.freq.time};
      if (loop_length > 0) {
        // Only the final pitch has to fit the loop. The start is scaled by the same factor, which
        // keeps the interval of the sweep.
        const double snapped = SnapToLoop(freq.to, sound.rate, loop_length);
        freq.from *= snapped / freq.to;
        freq.to = snapped;
      }
      // Unison voices start at spread phases so they do not begin as one.
      double phase = Wrap(layer.phase + voice * 0.381966);
      for (size_t i = 0; i < out.size(); ++i) {
        const double dt = SweepAt(freq, static_cast<double>(i) / sound.rate) / sound.rate;
        out[i] += OscillatorValue(layer.source, phase, dt, layer.width) / layer.unison;
        // Adding up steps instead of multiplying time by pitch keeps the wave continuous while the
        // pitch sweeps.
        phase = Wrap(phase + dt);
      }
    }
  }
  std::optional<StateVariableFilter> lowpass, highpass;
  if (layer.lowpass) lowpass.emplace(StateVariableFilter::Mode::kLow, *layer.lowpass, sound.rate);
  if (layer.highpass) highpass.emplace(StateVariableFilter::Mode::kHigh, *layer.highpass, sound.rate);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / sound.rate;
    double v = out[i];
    if (highpass) v = highpass->Process(v, t);
    if (lowpass) v = lowpass->Process(v, t);
    // The envelope comes after the filters, so they work on the signal at its full level.
    mix[i] += v * layer.level * EnvelopeAt(layer.envelope, t);
  }
}

void ScaleToPeak(std::vector<double>& signal, double peak) {
  double highest = 0;
  for (double v : signal) highest = std::max(highest, std::fabs(v));
  // Silence stays silent instead of dividing by zero.
  if (highest == 0) return;
  const double scale = peak / highest;
  for (double& v : signal) v *= scale;
}

}  // namespace

// The latest time at which envelope, pitch or a cutoff still moves. Noise ignores its pitch, and a
// sweep with equal ends does not count.
double Layer::SettledAt() const {
  double settled = envelope.SettledAt();
  if (source != LayerSource::kNoise && freq.from != freq.to) settled = std::max(settled, freq.time);
  for (const auto& filter : {lowpass, highpass}) {
    if (filter && filter->cutoff.from != filter->cutoff.to) settled = std::max(settled, filter->cutoff.time);
  }
  return settled;
}

double SnapToLoop(double freq, int rate, int loop_length) {
  // 440 Hz at rate 16574 in a loop of 1000 samples is 26.55 cycles, so 27 are used, giving about
  // 447.5 Hz. At least one cycle is kept for very low pitches.
  const double cycles = std::max(1.0, std::floor(freq * loop_length / rate + 0.5));
  return cycles * rate / loop_length;
}

std::vector<int8_t> RenderSound(const SoundSpec& sound) {
  std::vector<double> mix(static_cast<size_t>(sound.length));
  for (const Layer& layer : sound.layers) RenderLayer(layer, sound, mix);
  if (sound.drive > 1) {
    // Brought to peak 1 first, so `drive` acts the same whatever the layers add up to: drive 2
    // takes the peak to 62/63.
    ScaleToPeak(mix, 1.0);
    for (double& v : mix) v = SoftClip(v * sound.drive);
  }
  // The default peak of 0.98 gives 124.46, which rounds to 124.
  ScaleToPeak(mix, sound.peak * 127.0);
  std::vector<int8_t> sample(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) {
    sample[i] = static_cast<int8_t>(std::clamp<long>(RoundToLong(mix[i]), -128, 127));
  }
  return sample;
}

}  // namespace composer
