#include "platform/pc.h"

#include "platform/machine.h"

namespace pc {
using platform::CurrentMachine;

uint8_t PortRead8(uint16_t port) { return CurrentMachine().PortRead8(port); }
uint16_t PortRead16(uint16_t port) { return CurrentMachine().PortRead16(port); }
uint8_t PortRead8Until(uint16_t port, uint8_t mask, bool want_nonzero) {
  return CurrentMachine().PortRead8Until(port, mask, want_nonzero);
}
void PortWrite8(uint16_t port, uint8_t value) { CurrentMachine().PortWrite8(port, value); }
void PortWrite16(uint16_t port, uint16_t value) { CurrentMachine().PortWrite16(port, value); }

void VideoWrite(uint32_t offset, uint8_t value) { CurrentMachine().VideoWrite(offset, value); }
uint8_t VideoRead(uint32_t offset) { return CurrentMachine().VideoRead(offset); }
void VideoCopy(uint32_t offset, const uint8_t* source, uint32_t count) {
  CurrentMachine().VideoCopy(offset, source, count);
}
void VideoFill(uint32_t offset, uint8_t value, uint32_t count) {
  CurrentMachine().VideoFill(offset, value, count);
}

void VideoBios(uint16_t ax) {
  if ((ax >> 8) == 0) CurrentMachine().Video().SetMode(static_cast<uint8_t>(ax));
}

void DisableInterrupts() { CurrentMachine().DisableInterrupts(); }
void EnableInterrupts() { CurrentMachine().EnableInterrupts(); }
platform::InterruptHandler GetInterruptVector(uint8_t number) { return CurrentMachine().Vector(number); }
void SetInterruptVector(uint8_t number, platform::InterruptHandler handler) {
  CurrentMachine().SetVector(number, handler);
}
void ChargePositionQuery() {
  platform::Machine& machine = CurrentMachine();
  machine.Spend(machine.Profile().position_query_cost);
}

uint64_t TimerInterruptsTaken() { return CurrentMachine().TimerInterruptsTaken(); }
uint64_t SkipQuietPositionPolls(uint32_t queries, uint64_t interrupts_before) {
  platform::Machine& machine = CurrentMachine();
  if (machine.TimerInterruptsTaken() != interrupts_before) return 0;
  return machine.SpendQuietRepeats(static_cast<platform::Picoseconds>(queries) *
                                   machine.Profile().position_query_cost);
}

void LogEvent(std::string_view fields) { CurrentMachine().LogEvent(fields); }

uint16_t DosGetPsp() { return CurrentMachine().Os().ProgramSegmentPrefix(); }
uint8_t PeekByte(uint16_t segment, uint16_t offset) {
  return CurrentMachine().Os().PeekByte(segment, offset);
}
uint16_t PeekWord(uint16_t segment, uint16_t offset) {
  return CurrentMachine().Os().PeekWord(segment, offset);
}

uint16_t DosOpen(const char* name, uint16_t* handle) {
  const auto result = CurrentMachine().Os().Open(name);
  *handle = result.handle;
  return result.error;
}
uint16_t DosSeek(uint16_t handle, uint32_t offset) { return CurrentMachine().Os().SeekSet(handle, offset); }
uint16_t DosRead(uint16_t handle, void* buffer, uint32_t count, uint32_t* got) {
  return CurrentMachine().Os().Read(handle, buffer, count, got);
}
bool DosAtEnd(uint16_t handle) { return CurrentMachine().Os().AtEnd(handle); }
void DosClose(uint16_t handle) { CurrentMachine().Os().Close(handle); }

void* DosReserve(uint32_t bytes) { return CurrentMachine().Os().Reserve(bytes); }
void DosRelease(void* block) { CurrentMachine().Os().Release(block); }

void DosDelay(uint32_t milliseconds) { CurrentMachine().Os().Delay(milliseconds); }
void ConsoleWrite(std::string_view cp437) { CurrentMachine().Os().Write(cp437); }
void ConsoleWriteLine(std::string_view cp437) {
  platform::Dos& dos = CurrentMachine().Os();
  dos.Write(cp437);
  dos.Write("\n");
}
void ReportError(std::string_view text) { CurrentMachine().Os().ReportError(text); }
void Exit(int code) { CurrentMachine().Os().Exit(code); }

}  // namespace pc
