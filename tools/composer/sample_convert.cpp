#include "tools/composer/sample_convert.h"

#include <algorithm>

#include "tools/composer/fixed_math.h"
#include "tools/composer/score.h"

namespace composer {
namespace {

// The resampling filter: a sinc cut off just below the lower of the two
// Nyquist frequencies, under a Blackman window kZeroCrossings wide on each
// side, tabulated finely and read with linear interpolation.
constexpr int kZeroCrossings = 16;
constexpr int kTableSteps = 512;  // per zero crossing
constexpr double kPassband = 0.92;
constexpr double kFullScale = 16777216.0;  // a 32-bit sample's step per 8-bit step

const std::vector<double>& Kernel() {
  static const std::vector<double> table = [] {
    std::vector<double> k(kZeroCrossings * kTableSteps + 1);
    for (size_t i = 0; i < k.size(); ++i) {
      const double y = static_cast<double>(i) / kTableSteps;
      const double u = y / kZeroCrossings;
      const double window = 0.42 + 0.5 * SineOfTurns(u / 2 + 0.25) + 0.08 * SineOfTurns(u + 0.25);
      const double sinc = i == 0 ? 1.0 : SineOfTurns(y / 2) / (kPi * y);
      k[i] = sinc * window;
    }
    return k;
  }();
  return table;
}

double KernelAt(double y) {
  const std::vector<double>& k = Kernel();
  const double position = y * kTableSteps;
  const size_t i = static_cast<size_t>(position);
  const double fraction = position - static_cast<double>(i);
  return k[i] + (k[i + 1] - k[i]) * fraction;
}

std::vector<double> MixDown(const Sound& sound) {
  const size_t frames = sound.samples.size() / static_cast<size_t>(sound.channels);
  std::vector<double> mono(frames);
  for (size_t f = 0; f < frames; ++f) {
    double sum = 0;
    for (int c = 0; c < sound.channels; ++c) sum += sound.samples[f * sound.channels + c];
    mono[f] = sum / sound.channels / kFullScale;
  }
  return mono;
}

std::vector<double> Resample(const std::vector<double>& in, int from_rate, int to_rate) {
  const int64_t count = ConvertedLength(static_cast<int64_t>(in.size()), from_rate, to_rate);
  std::vector<double> out(static_cast<size_t>(count));
  // Distances in input samples scale to the kernel's zero crossings by `scale`.
  const double scale = std::min(1.0, static_cast<double>(to_rate) / from_rate) * kPassband;
  const int64_t reach = static_cast<int64_t>(kZeroCrossings / scale) + 1;
  const int64_t last = static_cast<int64_t>(in.size()) - 1;
  for (int64_t j = 0; j < count; ++j) {
    // The output sample's place on the input's time line, exactly: base + fraction.
    const int64_t place = j * from_rate;
    const int64_t base = place / to_rate;
    const double fraction = static_cast<double>(place % to_rate) / to_rate;
    double sum = 0;
    double weight = 0;
    for (int64_t k = base - reach; k <= base + reach; ++k) {
      const double y =
          (k > base ? static_cast<double>(k - base) - fraction : static_cast<double>(base - k) + fraction) *
          scale;
      if (y >= kZeroCrossings) continue;
      const double w = KernelAt(y);
      weight += w;
      if (k >= 0 && k <= last) sum += in[static_cast<size_t>(k)] * w;
    }
    // Normalised, so a constant level stays that level; beyond the ends is silence.
    out[static_cast<size_t>(j)] = weight > 0 ? sum / weight : 0;
  }
  return out;
}

}  // namespace

int64_t ConvertedLength(int64_t frames, int from_rate, int to_rate) {
  return (frames * to_rate + from_rate - 1) / from_rate;
}

int64_t LongestConvertibleFrames(int from_rate, int to_rate) {
  return int64_t{kMaxSampleBytes} * from_rate / to_rate;
}

std::vector<int8_t> ConvertSound(const Sound& sound, int rate) {
  std::vector<double> mono = MixDown(sound);
  if (sound.rate != rate) mono = Resample(mono, sound.rate, rate);
  std::vector<int8_t> sample;
  sample.reserve(mono.size() + 1);
  for (double value : mono)
    sample.push_back(static_cast<int8_t>(std::clamp<long>(RoundToLong(value), -128, 127)));
  if (sample.size() % 2 != 0) sample.push_back(0);
  return sample;
}

}  // namespace composer
