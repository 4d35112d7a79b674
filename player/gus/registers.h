#pragma once
// The card's side of the bus as the driver speaks it: the ports from GusPort,
// the GF1 registers the player uses, the bits inside them and the voice
// address format. Registers and bits carry the names the card itself uses.

#include <cstdint>

// Port offsets from GusPort.
inline constexpr uint16_t kMixerControlPort = 0x000;  // write: mixer; read: settling delay
inline constexpr uint16_t kIrqStatusPort = 0x006;     // read: interrupt status
inline constexpr uint16_t kVoiceSelectPort = 0x102;
inline constexpr uint16_t kRegisterSelectPort = 0x103;
inline constexpr uint16_t kDataLowPort = 0x104;   // 16-bit registers
inline constexpr uint16_t kDataHighPort = 0x105;  // 8-bit registers
inline constexpr uint16_t kDramDataPort = 0x107;

// GF1 registers the player uses; voice registers act on the selected voice and
// are read back under their number + 0x80.
enum class GusRegister : uint8_t {
  kVoiceControl = 0x00,        // 8, rw: control bits
  kFrequencyControl = 0x01,    // 16
  kLoopStartHigh = 0x02,       // 16: address format below
  kLoopStartLow = 0x03,        // 16
  kEndHigh = 0x04,             // 16
  kEndLow = 0x05,              // 16
  kRampRate = 0x06,            // 8: bits 5..0 = step, bits 7..6 = update every 1, 8, 64 or 512 frames
  kRampStart = 0x07,           // 8, written as a 16-bit volume word (high byte)
  kRampEnd = 0x08,             // 8, likewise
  kCurrentVolume = 0x09,       // 16
  kCurrentAddressHigh = 0x0A,  // 16
  kCurrentAddressLow = 0x0B,   // 16
  kPan = 0x0C,                 // 8: 0 left .. 15 right
  kRampControl = 0x0D,         // 8, rw: control bits, plus bit 2 = rollover
  kActiveVoices = 0x0E,        // 8: ActiveVoicesValue
  kDmaControl = 0x41,          // 8: read clears a pending DMA interrupt
  kDramAddressLow = 0x43,      // 16, w: DRAM I/O address bits 15..0
  kDramAddressHigh = 0x44,     // 8, w: bits 3..0 = DRAM I/O address bits 19..16
  kTimerControl = 0x45,        // 8
  kSamplingControl = 0x49,     // 8: read clears a pending sampling interrupt
  kReset = 0x4C,               // 8: reset bits
  kReadCurrentAddressHigh = 0x8A,
  kReadCurrentAddressLow = 0x8B,
  kIrqSource = 0x8F,  // 8, read: clears the interrupt source
};

inline constexpr uint8_t kVoiceCount = 32;

// Voice control (0x00) and ramp control (0x0D) share this layout.
inline constexpr uint8_t kControlStopped = 0x01;
inline constexpr uint8_t kControlStopRequest = 0x02;
inline constexpr uint8_t kControlLoop = 0x08;
inline constexpr uint8_t kControlDecreasing = 0x40;  // the voice runs backwards, the ramp downwards
// Written to either: the voice or its ramp stops where it is.
inline constexpr uint8_t kStopVoice = kControlStopped | kControlStopRequest;
// Voice control values that start a voice forwards through 8-bit data.
inline constexpr uint8_t kVoiceModeOneShot = 0x00;
inline constexpr uint8_t kVoiceModeLooped = kControlLoop;
// Ramp control values that start a ramp from the current volume.
inline constexpr uint8_t kRampUpwards = 0x00;
inline constexpr uint8_t kRampDownwards = kControlDecreasing;

// Ramp rate (0x06): a step of 63 on every frame, the fastest ramp.
inline constexpr uint8_t kFastestRampRate = 0x3F;

// Active voices (0x0E) is written with bits 7..6 set and the voice count - 1 below.
constexpr uint8_t ActiveVoicesValue(uint8_t voices) { return static_cast<uint8_t>(0xC0 | (voices - 1)); }

// Reset (0x4C): 0 holds the synthesiser in reset.
inline constexpr uint8_t kResetRun = 0x01;
inline constexpr uint8_t kResetDacEnable = 0x02;  // output converter on

// Mixer control (GusPort + 0x000); bit 2 would turn the microphone on, which
// the player never does.
inline constexpr uint8_t kMixerLineInOff = 0x01;
inline constexpr uint8_t kMixerLineOutOff = 0x02;

// Voice address registers hold address bits 19..7 in bits 12..0 of the high
// part and bits 6..0 in bits 15..9 of the low part; bits 8..0 of the low part
// are a fraction, which the driver writes as 0 and reads past.
constexpr uint16_t AddressHighPart(uint32_t address) {
  return static_cast<uint16_t>((address >> 7) & 0x1FFF);
}
constexpr uint16_t AddressLowPart(uint32_t address) { return static_cast<uint16_t>((address & 0x7F) << 9); }
constexpr uint32_t AddressOfParts(uint16_t high, uint16_t low) {
  return static_cast<uint32_t>(high & 0x1FFF) << 7 | static_cast<uint32_t>(low >> 9);
}
