#pragma once
// The PC's fixed ports and sizes, defined once: the devices of the stand-in
// claim these ports, and system code (through platform/pc.h) writes to them.

#include <cstdint>

namespace platform {

// Programmable interval timer: channel 0's data port and the mode/command port.
inline constexpr uint16_t kPitChannel0Port = 0x40;
inline constexpr uint16_t kPitCommandPort = 0x43;

// Interrupt controller: the command port and the non-specific end of
// interrupt written to it.
inline constexpr uint16_t kPicCommandPort = 0x20;
inline constexpr uint8_t kPicEndOfInterrupt = 0x20;

// VGA: the DAC's write index and data ports, and input status 1.
inline constexpr uint16_t kDacWriteIndexPort = 0x3C8;
inline constexpr uint16_t kDacDataPort = 0x3C9;
inline constexpr uint16_t kInputStatusPort = 0x3DA;

// The video window at segment A000h.
inline constexpr uint32_t kVideoWindowBytes = 65536;

}  // namespace platform
