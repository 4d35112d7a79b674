#pragma once
// The module header as the loader reads it, for fuzz targets that shape their
// input before the load: which layout, and where the sample lengths sit.

#include <cstdint>
#include <cstring>
#include <vector>

namespace fuzz {

struct ModuleLayout {
  uint32_t channels = 4;
  uint32_t instruments = 15;
  uint32_t header_bytes = 600;
  uint32_t song_fields = 470;  // song length, restart, then the 128 orders
};

// A known signature at 1080 gives the 31-instrument layout; anything else,
// the old one.
inline ModuleLayout LayoutOf(const std::vector<uint8_t>& module) {
  constexpr struct {
    char text[5];
    uint32_t channels;
  } kSignatures[] = {{"M.K.", 4}, {"FLT4", 4}, {"6CHN", 6}, {"8CHN", 8}, {"OCTA", 8}};
  if (module.size() >= 1084) {
    for (const auto& signature : kSignatures) {
      if (std::memcmp(module.data() + 1080, signature.text, 4) == 0)
        return {signature.channels, 31, 1084, 950};
    }
  }
  return {};
}

// Instrument i's sample length: two bytes, big-endian, in words. The module
// must hold the whole header.
inline uint8_t* SampleLengthField(std::vector<uint8_t>& module, uint32_t i) {
  return module.data() + 20 + 30 * i + 22;
}

}  // namespace fuzz
