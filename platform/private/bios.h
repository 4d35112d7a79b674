#pragma once
// The stand-in BIOS's own handlers.

namespace platform {

// The system timer handler found on vector 8 at power-on: it counts the
// 18.2 Hz ticks (the BIOS tick count) and acknowledges the interrupt itself.
void BiosTimerHandler();

}  // namespace platform
