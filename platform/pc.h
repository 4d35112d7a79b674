#pragma once
// What the system's code sees of the PC it runs on: ports, the video window,
// the video BIOS, the interrupt flag and vector table, and the DOS services;
// with them the PC's fixed port numbers and sizes (platform/hardware.h).
// Each call is a touch of the current machine and costs virtual time as the
// machine profile says; work in main memory costs nothing. A touch of the main
// flow ends with the host's turn when one is due (it may not return: a stop
// unwinds from there); a touch from an interrupt handler never does.

#include <cstdint>
#include <string_view>

#include "platform/hardware.h"
#include "platform/interrupts.h"

namespace pc {

// --- I/O ports ---
uint8_t PortRead8(uint16_t port);
uint16_t PortRead16(uint16_t port);
void PortWrite8(uint16_t port, uint8_t value);
void PortWrite16(uint16_t port, uint16_t value);
// Reads port repeatedly until (value & mask) is non-zero (want_nonzero true) or
// zero, and returns the last value read: the same reads at the same times as
// the loop written out, only quicker for the host.
uint8_t PortRead8Until(uint16_t port, uint8_t mask, bool want_nonzero);

// --- the video window at segment A000h (65536 bytes) ---
// Writes at or past its end are dropped; reads there give 0.
void VideoWrite(uint32_t offset, uint8_t value);
uint8_t VideoRead(uint32_t offset);
void VideoCopy(uint32_t offset, const uint8_t* source, uint32_t count);
void VideoFill(uint32_t offset, uint8_t value, uint32_t count);

// --- video BIOS, interrupt 10h with AX as given (AH = 0: set mode AL) ---
void VideoBios(uint16_t ax);

// --- processor ---
void DisableInterrupts();
void EnableInterrupts();
platform::InterruptHandler GetInterruptVector(uint8_t number);
void SetInterruptVector(uint8_t number, platform::InterruptHandler handler);
// The price of one song-position query (a few instructions in main memory).
void ChargePositionQuery();
// For polling loops on the song position, which only the timer interrupt
// moves: TimerInterruptsTaken counts the interrupts taken so far (free).
// When a poll of `queries` position queries saw no interrupt since
// interrupts_before, every further poll would see the same and do the same
// until the next event (an interrupt, a beam row, the time limit);
// SkipQuietPositionPolls charges as many of those whole polls as end before
// it and returns how many: the same virtual times as making them one by one.
uint64_t TimerInterruptsTaken();
uint64_t SkipQuietPositionPolls(uint32_t queries, uint64_t interrupts_before);

// Adds a line of tab-separated fields to the program's event log (free of cost;
// the log is for demo makers and tests, and nothing reads it back).
void LogEvent(std::string_view fields);

// --- DOS: program segment prefix and conventional memory ---
uint16_t DosGetPsp();
uint8_t PeekByte(uint16_t segment, uint16_t offset);
uint16_t PeekWord(uint16_t segment, uint16_t offset);

// --- DOS: files; functions return a DOS error code, 0 on success ---
uint16_t DosOpen(const char* name, uint16_t* handle);
uint16_t DosSeek(uint16_t handle, uint32_t offset);  // from the start of the file
uint16_t DosRead(uint16_t handle, void* buffer, uint32_t count, uint32_t* got);
bool DosAtEnd(uint16_t handle);
void DosClose(uint16_t handle);

// --- DOS: memory; nullptr when the free memory cannot supply the block ---
void* DosReserve(uint32_t bytes);
void DosRelease(void* block);

// --- DOS: time, console, end ---
void DosDelay(uint32_t milliseconds);
void ConsoleWrite(std::string_view cp437);  // shown at once, no line end added
void ConsoleWriteLine(std::string_view cp437);
void ReportError(std::string_view text);  // a one-line report on standard error
[[noreturn]] void Exit(int code);

}  // namespace pc
