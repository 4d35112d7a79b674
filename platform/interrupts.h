#pragma once
// Interrupt handlers as the stand-in's vector table holds them.

namespace platform {

// A handler runs to completion on the main flow's stack; it returns as IRET would.
using InterruptHandler = void (*)();

inline constexpr unsigned kTimerVector = 8;

}  // namespace platform
