#pragma once
// The GUS driver: the card's GF1 register protocol and its initialisation.
// This is the player's only access to the card; every access is a port access
// at GusPort. The tables that turn periods and volumes into register values
// are in player/gus/tables.h.

#include <cstdint>

// Base port of the card; 0x220 until SetGusPort changes it.
extern uint16_t GusPort;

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
  kVoiceControl = 0x00,        // 8: 3 stops the voice
  kFrequencyControl = 0x01,    // 16
  kLoopStartHigh = 0x02,       // 16
  kLoopStartLow = 0x03,        // 16
  kEndHigh = 0x04,             // 16
  kEndLow = 0x05,              // 16
  kRampRate = 0x06,            // 8
  kRampStart = 0x07,           // 8, written as a 16-bit volume word (high byte)
  kRampEnd = 0x08,             // 8, likewise
  kCurrentVolume = 0x09,       // 16
  kCurrentAddressHigh = 0x0A,  // 16
  kCurrentAddressLow = 0x0B,   // 16
  kPan = 0x0C,                 // 8: 0 left .. 15 right
  kVolumeControl = 0x0D,       // 8: 3 stops the ramp
  kActiveVoices = 0x0E,        // 8: 0xC0 + voices - 1
  kDmaControl = 0x41,          // 8: read clears a pending DMA interrupt
  kDramAddressLow = 0x43,      // 16: DRAM address bits 0..15
  kDramAddressHigh = 0x44,     // 8: DRAM address bits 16..23
  kTimerControl = 0x45,        // 8
  kSamplingControl = 0x49,     // 8: read clears a pending sampling interrupt
  kReset = 0x4C,               // 8: 0 reset, 1 run, 3 run with the output converter
  kReadCurrentAddressHigh = 0x8A,
  kReadCurrentAddressLow = 0x8B,
  kIrqSource = 0x8F,  // 8, read: clears the interrupt source
};

inline constexpr uint8_t kVoiceCount = 32;
inline constexpr uint8_t kActiveVoiceCount = 14;  // 44 100 Hz output
inline constexpr uint8_t kStopVoice = 3;          // for voice control and volume control

// --- register protocol: each operation names its own voice or register ---
void SelectVoice(uint8_t voice);
void WriteRegister8(uint8_t reg, uint8_t value);
void WriteRegister16(uint8_t reg, uint16_t value);  // an 8-bit register takes the high byte
uint8_t ReadRegister8(uint8_t reg);
uint16_t ReadRegister16(uint8_t reg);
inline void WriteRegister8(GusRegister reg, uint8_t value) {
  WriteRegister8(static_cast<uint8_t>(reg), value);
}
inline void WriteRegister16(GusRegister reg, uint16_t value) {
  WriteRegister16(static_cast<uint8_t>(reg), value);
}
inline uint8_t ReadRegister8(GusRegister reg) { return ReadRegister8(static_cast<uint8_t>(reg)); }
inline uint16_t ReadRegister16(GusRegister reg) { return ReadRegister16(static_cast<uint8_t>(reg)); }
// The settling delay: six reads of the mixer port.
void GusDelay();
// One byte to card memory at its own 20-bit address (no auto-increment).
void WriteDramByte(uint32_t address, uint8_t value);

// Voice address registers hold address bits 19..7 in the high part and bits
// 6..0 in bits 15..9 of the low part (fraction 0).
inline uint16_t AddressHighPart(uint32_t address) { return static_cast<uint16_t>((address >> 7) & 0x1FFF); }
inline uint16_t AddressLowPart(uint32_t address) { return static_cast<uint16_t>((address & 0x7F) << 9); }

// --- card operations ---
// Fills FrequencyTable, then resets the card with interrupts disabled: all 32
// voices stopped, 14 active, voices 0..13 at the quietest level, mixer open.
void InitGus();
// Stops voices ChannelCount - 1 down to 0 (their volume is left alone).
void SilenceVoices();
// Pan position 0 (left) .. 15 (right) of one voice; from the main flow only
// (it leaves the interrupt flag set), also while the music plays.
void SetVoicePan(uint8_t voice, uint8_t pan);
// Writes the mixer control byte: bit 0 line input off, bit 1 line output off,
// bit 2 microphone on.
void SetMixerControl(uint8_t value);

// Back to the port and FrequencyTable at program start.
void ResetGusDriver();
