#pragma once
// The master interrupt controller, as far as IRQ 0 needs it.
//
// Port 0x20: writing 0x20 (non-specific end of interrupt) clears the request
// in service. While a request is in service, further timer requests wait, as
// they do behind the controller's in-service bit.

#include <cstdint>

#include "platform/hardware.h"
#include "platform/io_bus.h"

namespace platform {

class Machine;

class Pic : public IoDevice {
 public:
  static constexpr uint16_t kCommandPort = kPicCommandPort;
  static constexpr uint8_t kNonSpecificEoi = kPicEndOfInterrupt;

  Pic(Machine& machine, IoBus& bus);

  uint8_t Read8(uint16_t port) override;
  void Write8(uint16_t port, uint8_t value) override;

  bool InService() const { return in_service_; }
  void BeginService() { in_service_ = true; }
  uint64_t EndOfInterruptCount() const { return eoi_count_; }

 private:
  Machine& machine_;
  PortClaim claim_;
  bool in_service_ = false;
  uint64_t eoi_count_ = 0;
};

}  // namespace platform
