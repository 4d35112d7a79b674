/*
 * Maps wave names to kinds and renders a kind as 8-bit samples, computing each one from its
 * position within the cycle. Noise instead draws on a generator that runs through the whole
 * sample.
 */
#include "tools/composer/waves.h"

#include "tools/composer/fixed_math.h"

namespace composer {

std::optional<Wave> ParseWave(std::string_view name) {
  if (name == "sine") return Wave::kSine;
  if (name == "square") return Wave::kSquare;
  if (name == "saw") return Wave::kSaw;
  if (name == "triangle") return Wave::kTriangle;
  if (name == "noise") return Wave::kNoise;
  if (name == "silence") return Wave::kSilence;
  return std::nullopt;
}

// `cycle` must be above zero, and `amplitude` at most 127, since the result is not clamped.
std::vector<int8_t> RenderWave(Wave wave, int cycle, int length, int amplitude) {
  std::vector<int8_t> sample(static_cast<size_t>(length));
  // The fixed seed makes every call give the same noise.
  NoiseSource noise(1);
  for (int i = 0; i < length; ++i) {
    const double phase = static_cast<double>(i % cycle) / cycle;  // 0 .. 1
    double value = 0;
    switch (wave) {
      case Wave::kSine:
        value = SineOfTurns(phase);
        break;
      case Wave::kSquare:
        value = phase < 0.5 ? 1.0 : -1.0;
        break;
      case Wave::kSaw:
        // Dividing by cycle - 1 lets the last step reach 1: a cycle of 4 gives -1, -1/3, 1/3, 1.
        value = cycle > 1 ? -1.0 + 2.0 * (i % cycle) / (cycle - 1) : 0.0;
        break;
      case Wave::kTriangle:
        value = phase < 0.25 ? 4 * phase : phase < 0.75 ? 2 - 4 * phase : 4 * phase - 4;
        break;
      case Wave::kNoise:
        value = noise.Next();
        break;
      case Wave::kSilence:
        value = 0;
        break;
    }
    sample[i] = static_cast<int8_t>(RoundToLong(value * amplitude));
  }
  return sample;
}

}  // namespace composer
