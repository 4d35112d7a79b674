#pragma once
// The GF1 synthesiser's registers and the bits inside them.
//
// A register is addressed by writing its number to the register-select port;
// the data ports then reach it. 16-bit registers take a whole word; 8-bit
// registers take the high byte of a word (the data-high port on its own).
// Voice registers act on the voice last written to the voice-select port and
// are read back under their number + 0x80.

#include <cstdint>

namespace platform {

enum class Gf1VoiceRegister : uint8_t {
  kVoiceControl = 0x00,        // 8, rw: control bits, plus bit 2 = 16-bit data
  kFrequencyControl = 0x01,    // 16, rw: bits 15..1 = step per frame, 6.9 fixed point in samples
  kLoopStartHigh = 0x02,       // 16, rw: bits 12..0 = address bits 19..7
  kLoopStartLow = 0x03,        // 16, rw: bits 15..9 = address bits 6..0, bits 8..0 = fraction
  kEndHigh = 0x04,             // 16, rw: as loop start
  kEndLow = 0x05,              // 16, rw
  kRampRate = 0x06,            // 8, rw: bits 5..0 = step, bits 7..6 = update every 1, 8, 64 or 512 frames
  kRampStart = 0x07,           // 8, rw: lower ramp limit, volume bits 15..8
  kRampEnd = 0x08,             // 8, rw: upper ramp limit, volume bits 15..8
  kCurrentVolume = 0x09,       // 16, rw: bits 15..4 = 12-bit volume index, bits 3..1 = ramp fraction
  kCurrentAddressHigh = 0x0A,  // 16, rw: as loop start; reads give the live position
  kCurrentAddressLow = 0x0B,   // 16, rw
  kPan = 0x0C,                 // 8, rw: bits 3..0, 0 = left .. 15 = right
  kRampControl = 0x0D,         // 8, rw: control bits, plus bit 2 = rollover
};

enum class Gf1GlobalRegister : uint8_t {
  kActiveVoices = 0x0E,      // 8, w: bits 4..0 = active voices - 1 (fewer than 14 act as 14)
  kDmaControl = 0x41,        // 8, rw: 0 = no DMA; reads give bit 6 = terminal count pending
  kDramAddressLow = 0x43,    // 16, w: DRAM I/O address bits 15..0
  kDramAddressHigh = 0x44,   // 8, w: bits 3..0 = DRAM I/O address bits 19..16
  kTimerControl = 0x45,      // 8, rw: timer interrupt enables
  kSamplingControl = 0x49,   // 8, rw: 0 = sampling off
  kReset = 0x4C,             // 8, rw: Gf1Reset bits
  kActiveVoicesRead = 0x8E,  // 8, r: 0xE0 | (active voices - 1)
  kIrqSource = 0x8F,         // 8, r: voice with a pending interrupt; the read clears it
};

// Register numbers at or above this read voice registers (number - 0x80) ...
inline constexpr uint8_t kGf1VoiceReadBase = 0x80;
// ... and below this number are voice registers when written.
inline constexpr uint8_t kGf1VoiceRegisterCount = 0x0E;

// Voice control (0x00) and ramp control (0x0D) share this layout.
inline constexpr uint8_t kControlStopped = 0x01;
inline constexpr uint8_t kControlStopRequest = 0x02;
inline constexpr uint8_t kControlLoop = 0x08;
inline constexpr uint8_t kControlBidirectional = 0x10;
inline constexpr uint8_t kControlIrqEnable = 0x20;
inline constexpr uint8_t kControlDecreasing = 0x40;
inline constexpr uint8_t kControlIrqPending = 0x80;  // read; written with kControlIrqEnable it sets the flag
inline constexpr uint8_t kControlHalted = kControlStopped | kControlStopRequest;
inline constexpr uint8_t kVoice16Bit = 0x04;    // voice control only: 16-bit samples (not modelled)
inline constexpr uint8_t kRampRollover = 0x04;  // ramp control only: interrupt at the end, keep going

// Reset register (0x4C).
inline constexpr uint8_t kResetRun = 0x01;        // 0 holds the synthesiser in reset
inline constexpr uint8_t kResetDacEnable = 0x02;  // output converter on
inline constexpr uint8_t kResetIrqEnable = 0x04;  // master interrupt enable
inline constexpr uint8_t kResetBits = kResetRun | kResetDacEnable | kResetIrqEnable;

// Mixer control (base + 0x000).
inline constexpr uint8_t kMixerLineInOff = 0x01;
inline constexpr uint8_t kMixerLineOutOff = 0x02;
inline constexpr uint8_t kMixerMicrophoneOn = 0x04;

// Interrupt status (base + 0x006).
inline constexpr uint8_t kIrqStatusWave = 0x20;
inline constexpr uint8_t kIrqStatusRamp = 0x40;

// Interrupt source (0x8F).
inline constexpr uint8_t kIrqSourceVoiceMask = 0x1F;
inline constexpr uint8_t kIrqSourceAlwaysSet = 0x20;
inline constexpr uint8_t kIrqSourceNoRamp = 0x40;  // clear when the voice's ramp interrupt is pending
inline constexpr uint8_t kIrqSourceNoWave = 0x80;  // clear when the voice's wave interrupt is pending

}  // namespace platform
