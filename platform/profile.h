#pragma once
// The machine profile: what the stand-in PC is and what each platform touch
// costs in virtual time. The defaults describe a Pentium-class PC of 1997 with
// a PCI VGA and the sound card on the ISA bus.

#include <cstdint>

#include "platform/clock.h"

namespace platform {

struct MachineProfile {
  // One port read or write: an ISA bus cycle. The DAC, the VGA status register
  // and the card all sit behind it.
  Picoseconds port_access_cost = 1 * kPicosecondsPerMicrosecond;
  // One byte written to or read from the video window (about 40 MB/s).
  Picoseconds video_byte_cost = 25'000;
  // One song-position query of the player (CurrentOrder, CurrentRow): a few
  // instructions in main memory, priced so that a polling loop moves time on.
  Picoseconds position_query_cost = 100'000;

  // Conventional memory left for the program's heap blocks and DOS blocks.
  uint32_t heap_budget_bytes = 600 * 1024;

  // The sound card: whether one is fitted, where, and with how much memory
  // (256 KiB, 512 KiB or 1 MiB).
  bool card_fitted = true;
  uint16_t card_base_port = 0x220;
  uint32_t card_dram_bytes = 1u << 20;
};

}  // namespace platform
