/*
 * Gives system code its free functions onto the current machine. They pass their work to Touch,
 * which runs it and then offers the host its turn; Exit alone goes straight to the machine.
 * Interrupt handlers may call the same functions, but TurnPoint takes no turn while one runs, so a
 * turn that falls due is left to the main flow.
 */
#include "platform/pc.h"

#include <type_traits>

#include "platform/machine.h"

namespace pc {
namespace {
using platform::Machine;

// Every touch ends at the host's turn point, after its own work.
template <typename Work>
auto Touch(Work work) {
  Machine& machine = platform::CurrentMachine();
  if constexpr (std::is_void_v<decltype(work(machine))>) {
    work(machine);
    machine.TurnPoint();
  } else {
    // Held across the turn, so the caller gets the value as it was before the host ran. If the
    // work or the turn throws, nothing is returned.
    auto result = work(machine);
    machine.TurnPoint();
    return result;
  }
}
}  // namespace

uint8_t PortRead8(uint16_t port) {
  return Touch([&](Machine& m) { return m.PortRead8(port); });
}
uint16_t PortRead16(uint16_t port) {
  return Touch([&](Machine& m) { return m.PortRead16(port); });
}
uint8_t PortRead8Until(uint16_t port, uint8_t mask, bool want_nonzero) {
  return Touch([&](Machine& m) { return m.PortRead8Until(port, mask, want_nonzero); });
}
void PortWrite8(uint16_t port, uint8_t value) {
  Touch([&](Machine& m) { m.PortWrite8(port, value); });
}
void PortWrite16(uint16_t port, uint16_t value) {
  Touch([&](Machine& m) { m.PortWrite16(port, value); });
}

void VideoWrite(uint32_t offset, uint8_t value) {
  Touch([&](Machine& m) { m.VideoWrite(offset, value); });
}
uint8_t VideoRead(uint32_t offset) {
  return Touch([&](Machine& m) { return m.VideoRead(offset); });
}
void VideoCopy(uint32_t offset, const uint8_t* source, uint32_t count) {
  Touch([&](Machine& m) { m.VideoCopy(offset, source, count); });
}
void VideoFill(uint32_t offset, uint8_t value, uint32_t count) {
  Touch([&](Machine& m) { m.VideoFill(offset, value, count); });
}

void VideoBios(uint16_t ax) {
  Touch([&](Machine& m) {
    // The high byte of ax selects the function and the low byte the mode: 0x0013 sets mode 0x13.
    // Other functions do nothing here.
    if ((ax >> 8) == 0) m.Vga().SetMode(static_cast<uint8_t>(ax));
  });
}

void DisableInterrupts() {
  Touch([](Machine& m) { m.DisableInterrupts(); });
}
void EnableInterrupts() {
  // A waiting timer interrupt is taken inside this call, so its handler has run before the host's
  // turn and before the caller goes on.
  Touch([](Machine& m) { m.EnableInterrupts(); });
}
platform::InterruptHandler GetInterruptVector(uint8_t number) {
  return Touch([&](Machine& m) { return m.Vector(number); });
}
void SetInterruptVector(uint8_t number, platform::InterruptHandler handler) {
  Touch([&](Machine& m) { m.SetVector(number, handler); });
}
void ChargePositionQuery() {
  Touch([](Machine& m) { m.Spend(m.Profile().position_query_cost); });
}

uint64_t TimerInterruptsTaken() {
  return Touch([](Machine& m) { return m.TimerInterruptsTaken(); });
}
uint64_t SkipQuietPositionPolls(uint32_t queries, uint64_t interrupts_before) {
  return Touch([&](Machine& m) -> uint64_t {
    // An interrupt since the caller's count may have changed what it polls for, so nothing is
    // skipped and it must look again.
    if (m.TimerInterruptsTaken() != interrupts_before) return 0;
    // One repeat is a whole round of the caller's loop. With 2 queries of 100 each and the next
    // event 1000 away, 4 rounds are skipped and the clock moves by 800, stopping short of the
    // event.
    return m.SpendQuietRepeats(static_cast<platform::Picoseconds>(queries) * m.Profile().position_query_cost);
  });
}

void LogEvent(std::string_view fields) {
  Touch([&](Machine& m) { m.LogEvent(fields); });
}

uint16_t DosGetPsp() {
  return Touch([](Machine& m) { return m.Dos().ProgramSegmentPrefix(); });
}
uint8_t PeekByte(uint16_t segment, uint16_t offset) {
  return Touch([&](Machine& m) { return m.Dos().PeekByte(segment, offset); });
}
uint16_t PeekWord(uint16_t segment, uint16_t offset) {
  return Touch([&](Machine& m) { return m.Dos().PeekWord(segment, offset); });
}

uint16_t DosOpen(const char* name, uint16_t* handle) {
  return Touch([&](Machine& m) {
    // The handle is stored whether or not the open succeeded, so callers must go by the returned
    // error.
    const auto result = m.Dos().Open(name);
    *handle = result.handle;
    return result.error;
  });
}
uint16_t DosSeek(uint16_t handle, uint32_t offset) {
  return Touch([&](Machine& m) { return m.Dos().SeekSet(handle, offset); });
}
uint16_t DosRead(uint16_t handle, void* buffer, uint32_t count, uint32_t* got) {
  return Touch([&](Machine& m) { return m.Dos().Read(handle, buffer, count, got); });
}
bool DosAtEnd(uint16_t handle) {
  return Touch([&](Machine& m) { return m.Dos().AtEnd(handle); });
}
void DosClose(uint16_t handle) {
  Touch([&](Machine& m) { m.Dos().Close(handle); });
}

void* DosReserve(uint32_t bytes) {
  return Touch([&](Machine& m) { return m.Dos().Reserve(bytes); });
}
void DosRelease(void* block) {
  Touch([&](Machine& m) { m.Dos().Release(block); });
}

void DosDelay(uint32_t milliseconds) {
  Touch([&](Machine& m) { m.Dos().Delay(milliseconds); });
}
void ConsoleWrite(std::string_view cp437) {
  Touch([&](Machine& m) { m.Dos().Write(cp437); });
}
void ConsoleWriteLine(std::string_view cp437) {
  Touch([&](Machine& m) {
    // Both writes share one touch, so the host cannot take a turn between the text and its line
    // end.
    m.Dos().Write(cp437);
    m.Dos().Write("\n");
  });
}
void ReportError(std::string_view text) {
  Touch([&](Machine& m) { m.Dos().ReportError(text); });
}
// Program end unwinds at once; no turn follows it.
void Exit(int code) { platform::CurrentMachine().Dos().Exit(code); }

}  // namespace pc
