#pragma once
// A sound file's audio as a score's `sample` instrument receives it, and the
// way the compiler asks for one.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace composer {

struct Sound {
  int rate = 0;  // frames per second
  int channels = 0;
  std::vector<int32_t> samples;  // interleaved frames at full 32-bit scale
};

// Reads the sound file a score names. `path` is relative to the score's
// folder and has been checked not to climb out of it; `target_rate` is the
// rate the sample is made for, so a reader can refuse a sound too long for a
// module sample before it reads it. Returns an error message, empty on success.
using SoundReader = std::function<std::string(const std::string& path, int target_rate, Sound* sound)>;

}  // namespace composer
