#pragma once
// The GUS driver: the card's GF1 register protocol and its initialisation.
// This is the player's only access to the card; every access is a port access
// at GusPort. The tables that turn periods and volumes into register values
// are in player/gus/tables.h.

#include <cstdint>

#include "player/gus/registers.h"

// Base port of the card; 0x220 until SetGusPort changes it.
extern uint16_t GusPort;

inline constexpr uint8_t kActiveVoiceCount = 14;  // 44 100 Hz output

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

// --- card operations ---
// Fills FrequencyTable, then resets the card with interrupts disabled: all 32
// voices stopped, 14 active, voices 0..13 at the quietest level, mixer open.
void InitGus();
// Stops voices ChannelCount - 1 down to 0 (their volume is left alone).
void SilenceVoices();
// Pan position 0 (left) .. 15 (right) of one voice; from the main flow only
// (it leaves the interrupt flag set), also while the music plays.
void SetVoicePan(uint8_t voice, uint8_t pan);
// Writes the mixer control byte (the kMixer bits).
void SetMixerControl(uint8_t value);

// Back to the port and FrequencyTable at program start.
void ResetGusDriver();
