/*
 * Replays the writes of a port trace through a small model of the card: the voice, the register
 * and the DRAM address last selected stay in force until rewritten, and each data write is filed
 * under them. All three start at 0 on each call, and reads are skipped.
 */
#include "tests/player/card_trace.h"

namespace player_test {

CardTrace DecodeCardTrace(const std::vector<platform::PortAccess>& trace, uint16_t base) {
  CardTrace out;
  uint8_t voice = 0;
  uint8_t reg = 0;
  uint32_t dram_address = 0;
  for (const platform::PortAccess& a : trace) {
    if (a.direction != platform::PortDirection::kWrite) continue;
    const int offset = a.port - base;
    if (offset == 0x102) {
      voice = static_cast<uint8_t>(a.value);
    } else if (offset == 0x103) {
      reg = static_cast<uint8_t>(a.value);
    } else if (offset == 0x104 || offset == 0x105) {
      // A 16-bit write at 0x104 carries the whole value; an 8-bit one at 0x105 the byte.
      const uint16_t value = a.value;
      out.writes.push_back({voice, reg, value});
      // Each half of the address leaves the other alone, so they may come in either order: 0x1234
      // here and 0x05 in register 0x44 give 0x051234.
      if (reg == 0x43 && offset == 0x104 && a.width_bits == 16)
        dram_address = (dram_address & 0xFF0000) | value;
      if (reg == 0x44 && offset == 0x105) dram_address = (dram_address & 0xFFFF) | (uint32_t{value} << 16);
      if (reg == 0x0C && offset == 0x105) out.pan[voice] = static_cast<uint8_t>(value);
    } else if (offset == 0x107) {
      // The address does not step by itself: a second byte without a new address replaces the
      // first in the map, while the address list gets both.
      out.dram[dram_address] = static_cast<uint8_t>(a.value);
      out.dram_addresses.push_back(dram_address);
    }
  }
  return out;
}

}  // namespace player_test
