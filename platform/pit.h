#pragma once
// Channel 0 of the programmable interval timer, wired to IRQ 0.
//
// Ports: 0x40 channel 0 data (low byte, then high byte), 0x43 mode/command.
// Only channel 0 in mode 3 with low-then-high access is modelled, which is what
// the BIOS and the player program. Writing the command byte stops the channel
// until its new divisor is complete; the channel then restarts from that moment.
// A divisor written without a command takes effect when the current count ends.
// Divisor 0 means 65536.

#include <cstdint>

#include "platform/clock.h"
#include "platform/hardware.h"
#include "platform/io_bus.h"

namespace platform {

class Machine;

class Pit : public IoDevice {
 public:
  static constexpr uint16_t kChannel0Port = kPitChannel0Port;
  static constexpr uint16_t kCommandPort = kPitCommandPort;
  static constexpr uint32_t kPowerOnDivisor = 65536;

  Pit(Machine& machine, IoBus& bus);

  uint8_t Read8(uint16_t port) override;
  void Write8(uint16_t port, uint8_t value) override;

  // Time of the next output pulse (an IRQ 0 request), or kNever while stopped.
  Picoseconds NextPulse() const { return next_pulse_; }
  // Called by the machine when the pulse at NextPulse() has happened.
  void PulseHappened();

  uint32_t Divisor() const { return divisor_; }

 private:
  void Write40(uint8_t value);
  void Write43(uint8_t value);
  void Restart(Picoseconds at);
  void ScheduleNext();

  Machine& machine_;
  PortClaim data_claim_;
  PortClaim command_claim_;
  uint32_t divisor_ = kPowerOnDivisor;
  uint32_t pending_divisor_ = 0;  // 0: none waiting for the current count to end
  bool expecting_high_byte_ = false;
  uint8_t low_byte_ = 0;
  bool stopped_ = false;
  Picoseconds anchor_ = 0;  // time the current divisor started counting
  uint64_t pulses_since_anchor_ = 0;
  Picoseconds next_pulse_ = kNever;
};

}  // namespace platform
