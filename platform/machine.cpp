/*
 * Runs the virtual clock around next_event_, the earliest time at which the timer, the video, the
 * card or the time limit needs attention; Reschedule recomputes it. Spend and Wait step now_ to
 * that time, service the event and go on. A timer pulse is first counted as waiting, then
 * delivered by TakeWaitingInterrupt, which is tried again when interrupts are enabled or the
 * interrupt controller is ready. While service_depth_ is above zero, host turns are held back.
 */
#include "platform/machine.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "platform/private/bios.h"

namespace platform {
namespace {
Machine* g_current_machine = nullptr;
}

Machine& CurrentMachine() {
  assert(g_current_machine != nullptr && "no machine is current");
  return *g_current_machine;
}

// Scopes nest by remembering the machine before them, so they must end in the reverse order of
// their making.
MachineScope::MachineScope(Machine& machine) : previous_(g_current_machine) { g_current_machine = &machine; }
MachineScope::~MachineScope() { g_current_machine = previous_; }

Machine::Machine(const MachineProfile& profile)
    : profile_(profile),
      pit_(*this, bus_),
      pic_(*this, bus_),
      vga_(*this, bus_),
      dos_(*this, console_, profile.heap_budget_bytes) {
  vectors_[kTimerVector] = &BiosTimerHandler;
  console_.AttachScreen(&vga_.Text());
  if (profile.card_fitted) {
    card_ = std::make_unique<platform::Gf1>(*this, bus_, profile.card_base_port, profile.card_dram_bytes);
  }
  Reschedule();
}

Machine::~Machine() = default;

namespace {
// Counts the interrupt handler or device service running, also when it throws.
class ServiceScope {
 public:
  explicit ServiceScope(int& depth) : depth_(depth) { ++depth_; }
  ~ServiceScope() { --depth_; }
  ServiceScope(const ServiceScope&) = delete;
  ServiceScope& operator=(const ServiceScope&) = delete;

 private:
  int& depth_;
};
}  // namespace

void Machine::Reschedule() {
  // A passed limit no longer counts as an event: it would lie in the past, and the loops that run
  // while next_event_ <= end would not finish.
  const Picoseconds limit = time_limit_passed_ ? kNever : time_limit_;
  const Picoseconds card = card_ ? card_->NextEvent() : kNever;
  next_event_ = std::min({pit_.NextPulse(), vga_.NextEvent(), card, limit});
}

void Machine::SetTimeLimit(Picoseconds limit) {
  time_limit_ = limit;
  time_limit_passed_ = false;
  turn_reasons_ &= ~static_cast<uint32_t>(kTurnTimeLimit);
  Reschedule();
}

void Machine::TakeHostTurn() {
  const uint32_t reasons = turn_reasons_;
  // Cleared before the call, so that a reason marked during the turn is kept for the next one.
  turn_reasons_ = 0;
  if (host_turn_) host_turn_(reasons);
  if (time_limit_passed_) {
    // Every later touch ends the same way until the limit is lifted.
    turn_reasons_ |= kTurnTimeLimit;
    throw TimeLimitReached{time_limit_};
  }
}

void Machine::SpendAcrossEvents(Picoseconds cost) {
  // With now_ at 100, a cost of 50 and a pulse at 120 whose handler takes 30, the work resumes at
  // 150 and end moves from 150 to 180.
  Picoseconds end = now_ + cost;
  while (next_event_ <= end) {
    const Picoseconds before = std::max(now_, next_event_);
    now_ = before;
    ServiceNextEvent();
    // A handler that ran inside the work made it last longer.
    end += now_ - before;
  }
  now_ = end;
}

void Machine::Wait(Picoseconds duration) {
  // Here end stays fixed: time spent in handlers counts towards the wait, and a handler running
  // past end leaves now_ beyond it.
  const Picoseconds end = now_ + duration;
  while (next_event_ <= end) {
    now_ = std::max(now_, next_event_);
    ServiceNextEvent();
  }
  now_ = std::max(now_, end);
}

void Machine::ServiceNextEvent() {
  const ServiceScope service(service_depth_);
  if (!time_limit_passed_ && now_ >= time_limit_) {
    time_limit_passed_ = true;
    MarkTurnDue(kTurnTimeLimit);
    Reschedule();
    return;
  }
  // When both fall due at the same time the video goes first, so the timer handler finds its event
  // already serviced.
  if (vga_.NextEvent() <= now_ && vga_.NextEvent() <= pit_.NextPulse()) {
    vga_.ServiceEvent();
    Reschedule();
    return;
  }
  if (pit_.NextPulse() <= now_) {
    pit_.PulseHappened();
    // Done before the interrupt is taken, since the handler's own touches must run against the
    // next event and not this pulse.
    Reschedule();
    ++waiting_timer_interrupts_;
    TakeWaitingInterrupt();
    return;
  }
  if (card_ && card_->NextEvent() <= now_) {
    card_->ServiceEvent();
    Reschedule();
  }
}

void Machine::EnableInterrupts() {
  interrupts_enabled_ = true;
  TakeWaitingInterrupt();
}

void Machine::TakeWaitingInterrupt() {
  // in_handler_ bars nesting even if the handler enables interrupts or ends the service early; the
  // request then stays counted, and this loop takes it after the handler returns.
  while (waiting_timer_interrupts_ > 0 && interrupts_enabled_ && !in_handler_ && !pic_.InService()) {
    --waiting_timer_interrupts_;
    ++timer_interrupts_taken_;
    pic_.BeginService();
    in_handler_ = true;
    // The processor clears the interrupt flag on entry; IRET restores it.
    interrupts_enabled_ = false;
    const InterruptHandler handler = vectors_[kTimerVector];
    const ServiceScope service(service_depth_);
    try {
      if (handler != nullptr) handler();
    } catch (...) {
      in_handler_ = false;
      interrupts_enabled_ = true;
      throw;
    }
    in_handler_ = false;
    interrupts_enabled_ = true;
  }
}

uint8_t Machine::PortRead8Until(uint16_t port, uint8_t mask, bool want_nonzero) {
  const Picoseconds cost = profile_.port_access_cost;
  for (;;) {
    const uint8_t value = PortRead8(port);
    if (((value & mask) != 0) == want_nonzero) return value;
    // A traced loop shows every read; a free read would never move time on.
    if (bus_.Tracing() || cost <= 0) continue;
    // With now_ at 0, a cost of 10 and a limit of 35, the reads at 10, 20 and 30 are skipped and
    // the next real one happens at 40.
    const Picoseconds limit = std::min(bus_.StableUntil(port, now_), next_event_);
    // The reads at now_ + i * cost that fall before limit all give this value.
    if (limit != kNever && limit > now_ + cost) now_ += (limit - now_ - 1) / cost * cost;
  }
}

template <typename WriteRun>
void Machine::VideoRun(uint32_t offset, uint32_t count, WriteRun write_run) {
  if (offset >= kVideoWindowBytes) {
    Spend(static_cast<Picoseconds>(count) * profile_.video_byte_cost);
    return;
  }
  const uint32_t inside = std::min(count, kVideoWindowBytes - offset);
  const Picoseconds byte_cost = profile_.video_byte_cost;
  uint32_t done = 0;
  while (done < inside) {
    // Write the bytes that land before the next event, then let the event happen.
    uint32_t chunk = inside - done;
    if (byte_cost > 0 && next_event_ != kNever) {
      const Picoseconds room = next_event_ - now_;
      // Rounded up, as a byte starting before the event still lands: with 25 left and 10 a byte,
      // three are written, at 0, 10 and 20. At least one is written, so the loop moves on.
      const Picoseconds fit = room <= 0 ? 1 : (room + byte_cost - 1) / byte_cost;
      chunk = static_cast<uint32_t>(std::min<Picoseconds>(chunk, std::max<Picoseconds>(fit, 1)));
    }
    write_run(done, chunk);
    done += chunk;
    Spend(static_cast<Picoseconds>(chunk) * byte_cost);
  }
  if (count > inside) Spend(static_cast<Picoseconds>(count - inside) * byte_cost);
}

void Machine::VideoWrite(uint32_t offset, uint8_t value) {
  Spend(profile_.video_byte_cost);
  if (offset < kVideoWindowBytes) vga_.Window()[offset] = value;
}

uint8_t Machine::VideoRead(uint32_t offset) {
  Spend(profile_.video_byte_cost);
  return offset < kVideoWindowBytes ? vga_.Window()[offset] : 0;
}

void Machine::VideoCopy(uint32_t offset, const uint8_t* source, uint32_t count) {
  // An offset outside the window is replaced by 0 only to form a valid pointer; VideoRun then
  // charges the time and writes nothing.
  uint8_t* window = vga_.Window() + (offset < kVideoWindowBytes ? offset : 0);
  VideoRun(offset, count, [&](uint32_t from, uint32_t n) { std::memcpy(window + from, source + from, n); });
}

void Machine::VideoFill(uint32_t offset, uint8_t value, uint32_t count) {
  uint8_t* window = vga_.Window() + (offset < kVideoWindowBytes ? offset : 0);
  VideoRun(offset, count, [&](uint32_t from, uint32_t n) { std::memset(window + from, value, n); });
}

}  // namespace platform
