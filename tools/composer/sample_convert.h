#pragma once
// Turns a sound of any rate and channel count into a module sample: signed
// 8-bit mono at the rate the score names. Double arithmetic with the
// composer's own math only, so the same sound gives the same bytes on every
// build.

#include <cstdint>
#include <vector>

#include "tools/composer/sound.h"

namespace composer {

// The number of samples `frames` frames at from_rate become at to_rate
// (rounded up), before padding to a whole word.
int64_t ConvertedLength(int64_t frames, int from_rate, int to_rate);

// The most frames at from_rate whose conversion to to_rate still fits a module sample.
int64_t LongestConvertibleFrames(int from_rate, int to_rate);

// The channels averaged, resampled to `rate` through a windowed-sinc filter
// (a copy when the rates agree), rounded to 8 bits (half away from zero) and
// padded with one 0 to a whole 16-bit word when the length is odd.
std::vector<int8_t> ConvertSound(const Sound& sound, int rate);

}  // namespace composer
