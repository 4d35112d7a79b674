/*
 * Counts one BIOS tick, then sends the interrupt controller a non-specific end-of-interrupt.
 */
#include "platform/private/bios.h"

#include "platform/machine.h"

namespace platform {

void BiosTimerHandler() {
  Machine& machine = CurrentMachine();
  machine.CountBiosTick();
  machine.PortWrite8(Pic::kCommandPort, Pic::kNonSpecificEoi);
}

}  // namespace platform
