#pragma once
// The driver's two tables: the frequency-control word of each period and the
// current-volume word of each scaled volume.

#include <array>
#include <cstdint>

inline constexpr uint16_t kLowestTabledPeriod = 108;
inline constexpr uint16_t kHighestTabledPeriod = 908;

// Frequency-control words by period: round(floor(3579364 / p) * 100 / 4300).
// Periods below 108 give 0 (a frozen voice); periods above 908 are beyond the
// table and give the entry of 908, the lowest pitch it holds.
struct FrequencyLookup {
  std::array<uint16_t, kHighestTabledPeriod + 1> entries{};  // indexed by period; 0..107 stay 0
  uint16_t operator[](uint32_t period) const {
    return entries[period <= kHighestTabledPeriod ? period : kHighestTabledPeriod];
  }

  bool operator==(const FrequencyLookup&) const = default;
};
extern FrequencyLookup FrequencyTable;  // filled by InitGus
// Computes one entry (what InitGus stores for periods 108..908).
uint16_t FrequencyForPeriod(uint16_t period);

// Current-volume words for scaled volumes 0..63, quietest first; an index
// above 63 gives the loudest entry.
struct VolumeLookup {
  std::array<uint16_t, 64> entries;
  constexpr uint16_t operator[](uint32_t index) const { return entries[index < 64 ? index : 63]; }
};
extern const VolumeLookup VolumeTable;
