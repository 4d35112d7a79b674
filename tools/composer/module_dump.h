#pragma once
// A module written back as a score with its samples beside it, so that
// compiling the score gives the module again, byte for byte.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/composer/score.h"

namespace composer {

struct DumpedSample {
  std::string file_name;  // beside the score
  std::vector<int8_t> sample;
};

struct ModuleDump {
  std::string score;
  // Each written as an 8-bit mono WAV at kDefaultSampleRate, the rate the
  // score names for it.
  std::vector<DumpedSample> samples;
  std::string error;  // why the module cannot be dumped; empty on success
};

// Says everything in statements where it can; what they cannot say (names
// that are not printable text, fields out of range, instrument numbers
// beyond the layout, data after the last sample, a file cut short) is kept
// by `raw` lines and `truncate`. The result is compiled before it is
// returned, so a dump that would not give the module back is an error.
ModuleDump DumpModule(const std::vector<uint8_t>& bytes);

// One cell in the score's notation: "C-2 01 A08", "--- .. ...".
std::string FormatCell(const Cell& cell);

}  // namespace composer
