/*
 * Keeps the in-service flag that BeginService sets; an end-of-interrupt write always counts, but
 * notifies the machine only when it clears that flag.
 */
#include "platform/pic.h"

#include "platform/machine.h"

namespace platform {

Pic::Pic(Machine& machine, IoBus& bus) : machine_(machine) { claim_ = bus.Claim(kCommandPort, 1, this); }

uint8_t Pic::Read8(uint16_t) { return in_service_ ? 0x01 : 0x00; }

void Pic::Write8(uint16_t, uint8_t value) {
  if (value != kNonSpecificEoi) return;
  ++eoi_count_;
  if (in_service_) {
    in_service_ = false;
    machine_.InterruptControllerReady();
  }
}

}  // namespace platform
