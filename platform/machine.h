#pragma once
// The stand-in PC: one virtual clock, the devices on its bus, and the delivery
// of the timer interrupt to the handler on vector 8.
//
// Time moves only when code touches the platform. Each touch costs what the
// machine profile says; every event that falls due inside a touch (a timer
// pulse, a beam row) is serviced at its own time, and the timer interrupt is
// taken there, when the processor's interrupt flag is set, no handler runs and
// the interrupt controller has no request in service. Interrupts are never
// nested, never taken early and never lost: one that falls due while it cannot
// be taken waits and is taken as soon as it can.
//
// For the host, the system scope and tests: system code never includes this
// header and reaches the machine only through platform/pc.h.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/gf1.h"
#include "platform/interrupts.h"
#include "platform/io_bus.h"
#include "platform/pic.h"
#include "platform/pit.h"
#include "platform/profile.h"
#include "platform/vga.h"

namespace platform {

// Thrown from the turn in which virtual time has passed the limit set with SetTimeLimit.
struct TimeLimitReached {
  Picoseconds limit;
};

// Why a host turn is due; a turn may have several reasons.
enum TurnReason : uint32_t {
  kTurnRetrace = 1u << 0,     // a frame was completed and waits to be taken
  kTurnAudioBlock = 1u << 1,  // a block of the card's output waits to be taken
  kTurnTimeLimit = 1u << 2,   // virtual time passed the limit
};

class Machine {
 public:
  explicit Machine(const MachineProfile& profile = {});
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const MachineProfile& Profile() const { return profile_; }
  Picoseconds Now() const { return now_; }

  // Processor work lasting cost: events inside it are serviced at their own
  // times, and interrupt handlers taken on the way lengthen it by their own time.
  void Spend(Picoseconds cost) {
    if (now_ + cost < next_event_) {
      now_ += cost;
    } else {
      SpendAcrossEvents(cost);
    }
  }
  // Repeats processor work of cost each as many whole times as end before the
  // next event, and returns how many: for polling loops that cannot see a
  // change until then.
  uint64_t SpendQuietRepeats(Picoseconds each) {
    if (each <= 0 || next_event_ == kNever || next_event_ - now_ <= each) return 0;
    const uint64_t repeats = static_cast<uint64_t>((next_event_ - now_ - 1) / each);
    now_ += static_cast<Picoseconds>(repeats) * each;
    return repeats;
  }
  // Waits until duration has passed on the clock, taking interrupts on the way.
  void Wait(Picoseconds duration);

  // Port accesses as the processor makes them: the bus cycle first, then the access.
  uint8_t PortRead8(uint16_t port) {
    Spend(profile_.port_access_cost);
    return bus_.Read8(port, now_);
  }
  uint16_t PortRead16(uint16_t port) {
    Spend(profile_.port_access_cost);
    return bus_.Read16(port, now_);
  }
  void PortWrite8(uint16_t port, uint8_t value) {
    Spend(profile_.port_access_cost);
    bus_.Write8(port, value, now_);
  }
  void PortWrite16(uint16_t port, uint16_t value) {
    Spend(profile_.port_access_cost);
    bus_.Write16(port, value, now_);
  }

  // Reads port until (value & mask) is non-zero (want_nonzero) or zero, and
  // returns the value that ended the loop: exactly what reading it in a loop
  // does, at the same virtual times, but reads that cannot see a change (the
  // device says its value holds, no event falls between) are skipped.
  uint8_t PortRead8Until(uint16_t port, uint8_t mask, bool want_nonzero);

  // The video window, byte by byte or a run at a time; a run is written
  // progressively, so the beam and interrupts inside it see it half done.
  // Anything at or past the window's end is dropped; such reads give 0.
  void VideoWrite(uint32_t offset, uint8_t value);
  uint8_t VideoRead(uint32_t offset);
  void VideoCopy(uint32_t offset, const uint8_t* source, uint32_t count);
  void VideoFill(uint32_t offset, uint8_t value, uint32_t count);

  // The processor's interrupt flag (CLI and STI). Setting it takes a due interrupt.
  void DisableInterrupts() { interrupts_enabled_ = false; }
  void EnableInterrupts();

  // The real-mode vector table.
  InterruptHandler Vector(unsigned number) const { return vectors_[number]; }
  void SetVector(unsigned number, InterruptHandler handler) { vectors_[number] = handler; }

  // Timer interrupts taken so far, and those the stand-in BIOS counted
  // (its tick count at 0040:006C).
  uint64_t TimerInterruptsTaken() const { return timer_interrupts_taken_; }
  uint32_t BiosTickCount() const { return bios_tick_count_; }
  void CountBiosTick() { ++bios_tick_count_; }

  // The program's own event log (scene changes, position waits): each line is
  // handed to the sink with the virtual time at which it was logged.
  using EventSink = std::function<void(Picoseconds time, std::string_view fields)>;
  void SetEventSink(EventSink sink) { event_sink_ = std::move(sink); }
  void LogEvent(std::string_view fields) {
    if (event_sink_) event_sink_(now_, fields);
  }

  // Once virtual time passes limit a turn comes due, and when it has been
  // taken the touch ends by throwing TimeLimitReached. kNever lifts the limit,
  // and with it a pending stop.
  void SetTimeLimit(Picoseconds limit);

  // The host's turn, called with the reasons it is due (a set of TurnReason).
  // It may take frames and audio, wait (the clock does not move meanwhile) and
  // throw to end the program; it must not touch the machine's ports or clock.
  using HostTurn = std::function<void(uint32_t reasons)>;
  void SetHostTurn(HostTurn turn) { host_turn_ = std::move(turn); }
  // For devices: a turn is due, taken at the end of the next touch of the main flow.
  void MarkTurnDue(uint32_t reasons) { turn_reasons_ |= reasons; }
  // The end of a touch of system code: takes the host's turn if one is due
  // and no interrupt handler or device service is running.
  void TurnPoint() {
    if (turn_reasons_ != 0 && service_depth_ == 0) TakeHostTurn();
  }
  // True while an interrupt handler or a device's event service runs.
  bool InService() const { return service_depth_ > 0; }

  IoBus& Bus() { return bus_; }
  // Each device under its class's name (hence the qualified types in this class).
  platform::Pit& Pit() { return pit_; }
  platform::Pic& Pic() { return pic_; }
  platform::Vga& Vga() { return vga_; }
  platform::Dos& Dos() { return dos_; }
  platform::Console& Console() { return console_; }
  // The sound card, or nullptr when none is fitted (its ports then read 0xFF).
  platform::Gf1* Gf1() { return card_.get(); }

  // For devices: their next event time may have changed.
  void Reschedule();
  // For the interrupt controller: it can accept a waiting request again.
  void InterruptControllerReady() { TakeWaitingInterrupt(); }

 private:
  void SpendAcrossEvents(Picoseconds cost);
  // Services the earliest due event at its own time (now_ moves to it first).
  void ServiceNextEvent();
  void TakeWaitingInterrupt();
  void TakeHostTurn();
  template <typename WriteRun>
  void VideoRun(uint32_t offset, uint32_t count, WriteRun write_run);

  MachineProfile profile_;
  Picoseconds now_ = 0;
  Picoseconds next_event_ = kNever;
  Picoseconds time_limit_ = kNever;

  platform::Console console_;
  IoBus bus_;
  platform::Pit pit_;
  platform::Pic pic_;
  platform::Vga vga_;
  platform::Dos dos_;
  std::unique_ptr<platform::Gf1> card_;  // after bus_, so it gives its ports back before the bus goes

  EventSink event_sink_;
  HostTurn host_turn_;
  uint32_t turn_reasons_ = 0;
  bool time_limit_passed_ = false;  // then every turn ends by throwing TimeLimitReached
  int service_depth_ = 0;
  std::array<InterruptHandler, 256> vectors_{};
  bool interrupts_enabled_ = true;
  bool in_handler_ = false;
  uint64_t waiting_timer_interrupts_ = 0;
  uint64_t timer_interrupts_taken_ = 0;
  uint32_t bios_tick_count_ = 0;
};

// The machine that system code runs on. Exactly one is current at a time;
// a MachineScope makes one current for its lifetime.
Machine& CurrentMachine();

class MachineScope {
 public:
  explicit MachineScope(Machine& machine);
  ~MachineScope();
  MachineScope(const MachineScope&) = delete;
  MachineScope& operator=(const MachineScope&) = delete;

 private:
  Machine* previous_;
};

}  // namespace platform
