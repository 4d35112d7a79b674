#pragma once
// A sound file and a sound device that only keep what reaches them.

#include <cstdint>
#include <string>
#include <vector>

#include "host/common/sound_sinks.h"

namespace host_common_test {

struct FakeFile final : host::SoundFileSink {
  bool open = true;
  std::string fails_with;  // the error each write returns, empty for none
  int writes = 0;
  std::vector<int16_t> samples;

  bool IsOpen() const override { return open; }
  std::string Write(const int16_t* interleaved, size_t frames) override {
    ++writes;
    samples.insert(samples.end(), interleaved, interleaved + 2 * frames);
    return fails_with;
  }
};

struct FakeDevice final : host::SoundDevice {
  bool open = true;
  int waits = 0;
  std::vector<int16_t> samples;

  bool IsOpen() const override { return open; }
  void Queue(const int16_t* interleaved_stereo, size_t frames) override {
    samples.insert(samples.end(), interleaved_stereo, interleaved_stereo + 2 * frames);
  }
  void WaitWhileAhead() override { ++waits; }
};

}  // namespace host_common_test
