#pragma once
// The plain test waves of `instrument ... wave=...`: one waveform repeated.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace composer {

enum class Wave { kSine, kSquare, kSaw, kTriangle, kNoise, kSilence };

std::optional<Wave> ParseWave(std::string_view name);

// `length` samples of the wave with `cycle` samples per period, peaking at
// +-amplitude (0..127). Noise is a fixed pseudo-random sequence.
std::vector<int8_t> RenderWave(Wave wave, int cycle, int length, int amplitude);

// The pseudo-random generator behind every noise source (xorshift32).
class NoiseSource {
 public:
  explicit NoiseSource(uint32_t seed) : state_(seed == 0 ? 0x9E3779B9u : seed) {}
  // -1 .. 1
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(static_cast<int32_t>(state_)) / 2147483648.0;
  }

 private:
  uint32_t state_;
};

}  // namespace composer
