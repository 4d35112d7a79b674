#pragma once
// Reads a port trace back as the card would take it: which register of which
// voice got which value, and what landed in card memory where.

#include <cstdint>
#include <map>
#include <vector>

#include "platform/io_bus.h"

namespace player_test {

struct RegisterWrite {
  uint8_t voice;
  uint8_t reg;
  uint16_t value;
  bool operator==(const RegisterWrite&) const = default;
};

struct CardTrace {
  std::vector<RegisterWrite> writes;     // every register write, in order (DRAM address registers too)
  std::map<uint32_t, uint8_t> dram;      // last byte written at each address
  std::vector<uint32_t> dram_addresses;  // address of every DRAM byte write, in order
  std::map<uint8_t, uint8_t> pan;        // last pan position per voice
};

CardTrace DecodeCardTrace(const std::vector<platform::PortAccess>& trace, uint16_t base = 0x220);

}  // namespace player_test
