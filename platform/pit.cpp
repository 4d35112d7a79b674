#include "platform/pit.h"

#include "platform/machine.h"

namespace platform {
namespace {
constexpr uint8_t kCommandChannel0LowHighMode3 = 0x36;
}

Pit::Pit(Machine& machine, IoBus& bus) : machine_(machine) {
  data_claim_ = bus.Claim(kChannel0Port, 1, this);
  command_claim_ = bus.Claim(kCommandPort, 1, this);
  // Counting since power-on; the machine schedules it once all its devices exist.
  next_pulse_ = EventTime(1, divisor_, kPitInputHz);
}

uint8_t Pit::Read8(uint16_t) { return 0xFF; }

void Pit::Write8(uint16_t port, uint8_t value) {
  if (port == kChannel0Port) {
    Write40(value);
  } else {
    Write43(value);
  }
}

void Pit::Write43(uint8_t value) {
  // Only channel 0 exists here; its mode bits are taken as mode 3 whatever they say.
  if ((value & 0xC0) != 0) return;
  if (value != kCommandChannel0LowHighMode3) {
    // Other access modes are not modelled; keep counting as before.
    return;
  }
  stopped_ = true;
  expecting_high_byte_ = false;
  pending_divisor_ = 0;
  next_pulse_ = kNever;
  machine_.Reschedule();
}

void Pit::Write40(uint8_t value) {
  if (!expecting_high_byte_) {
    low_byte_ = value;
    expecting_high_byte_ = true;
    return;
  }
  expecting_high_byte_ = false;
  uint32_t divisor = static_cast<uint32_t>(low_byte_ | (value << 8));
  if (divisor == 0) divisor = 65536;
  if (stopped_) {
    divisor_ = divisor;
    stopped_ = false;
    Restart(machine_.Now());
  } else {
    pending_divisor_ = divisor;
  }
}

void Pit::Restart(Picoseconds at) {
  anchor_ = at;
  pulses_since_anchor_ = 0;
  ScheduleNext();
}

void Pit::ScheduleNext() {
  next_pulse_ = anchor_ + EventTime(pulses_since_anchor_ + 1, divisor_, kPitInputHz);
  machine_.Reschedule();
}

void Pit::PulseHappened() {
  const Picoseconds pulse_time = next_pulse_;
  ++pulses_since_anchor_;
  if (pending_divisor_ != 0) {
    divisor_ = pending_divisor_;
    pending_divisor_ = 0;
    anchor_ = pulse_time;
    pulses_since_anchor_ = 0;
  }
  ScheduleNext();
}

}  // namespace platform
