#pragma once
// The module header as the loader reads it (player/song/module_format.h), for
// fuzz targets that shape their input before the load: which layout, and
// where the sample lengths sit.

#include <cstdint>
#include <cstring>
#include <vector>

#include "player/song/module_format.h"

namespace fuzz {

struct ModuleLayout {
  uint32_t channels = 4;
  int instruments = kOldInstrumentSlots;
  uint32_t header_bytes = kShortHeaderBytes;

  uint32_t OrderListOffset() const { return SongFieldsOffset(instruments) + kOrderListOffsetInSongFields; }
};

// A known signature gives the 31-instrument layout; anything else, the old one.
inline ModuleLayout LayoutOf(const std::vector<uint8_t>& module) {
  if (module.size() >= kLongHeaderBytes) {
    for (const ModuleSignature& signature : kModuleSignatures) {
      if (std::memcmp(module.data() + kSignatureOffset, signature.text, kSignatureBytes) == 0)
        return {signature.channels, kInstrumentSlots, kLongHeaderBytes};
    }
  }
  return {};
}

// Instrument i's sample length: two bytes, big-endian, in words. The module
// must hold the whole header.
inline uint8_t* SampleLengthField(std::vector<uint8_t>& module, int i) {
  return module.data() + kFirstInstrumentRecordOffset + static_cast<uint32_t>(i) * kInstrumentRecordBytes +
         kRecordLengthOffset;
}

}  // namespace fuzz
