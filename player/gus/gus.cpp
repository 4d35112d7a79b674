// The GF1 register protocol and card set-up. The order of every port access
// is the card's protocol: a register select is always followed directly by
// its data access.
#include "player/gus/gus.h"

#include "platform/pc.h"
#include "player/gus/tables.h"
#include "player/song/song.h"

uint16_t GusPort = 0x220;

namespace {

uint16_t Port(uint16_t offset) { return static_cast<uint16_t>(GusPort + offset); }

void SelectRegister(uint8_t reg) { pc::PortWrite8(Port(kRegisterSelectPort), reg); }

void StopVoice(uint8_t voice) {
  SelectVoice(voice);
  WriteRegister8(GusRegister::kVoiceControl, kStopVoice);
  WriteRegister8(GusRegister::kRampControl, kStopVoice);
}

// Reading these clears whatever interrupt the card may have pending.
void ClearPendingInterrupts() {
  ReadRegister8(GusRegister::kDmaControl);
  ReadRegister8(GusRegister::kSamplingControl);
  ReadRegister8(GusRegister::kIrqSource);
}

}  // namespace

void SelectVoice(uint8_t voice) { pc::PortWrite8(Port(kVoiceSelectPort), voice); }

void WriteRegister8(uint8_t reg, uint8_t value) {
  SelectRegister(reg);
  pc::PortWrite8(Port(kDataHighPort), value);
}

void WriteRegister16(uint8_t reg, uint16_t value) {
  SelectRegister(reg);
  pc::PortWrite16(Port(kDataLowPort), value);
}

uint8_t ReadRegister8(uint8_t reg) {
  SelectRegister(reg);
  return pc::PortRead8(Port(kDataHighPort));
}

uint16_t ReadRegister16(uint8_t reg) {
  SelectRegister(reg);
  return pc::PortRead16(Port(kDataLowPort));
}

void GusDelay() {
  for (int i = 0; i < 6; ++i) pc::PortRead8(Port(kMixerControlPort));
}

void WriteDramByte(uint32_t address, uint8_t value) {
  WriteRegister16(GusRegister::kDramAddressLow, static_cast<uint16_t>(address));
  WriteRegister8(GusRegister::kDramAddressHigh, static_cast<uint8_t>(address >> 16));
  pc::PortWrite8(Port(kDramDataPort), value);
}

void InitGus() {
  for (uint32_t period = kLowestTabledPeriod; period <= kHighestTabledPeriod; ++period) {
    FrequencyTable.entries[period] = FrequencyForPeriod(static_cast<uint16_t>(period));
  }

  pc::DisableInterrupts();
  SetMixerControl(kMixerLineInOff | kMixerLineOutOff);  // both lines off while the card resets
  WriteRegister8(GusRegister::kReset, 0);               // held in reset
  GusDelay();
  WriteRegister8(GusRegister::kReset, kResetRun);
  GusDelay();
  WriteRegister8(GusRegister::kDmaControl, 0);
  WriteRegister8(GusRegister::kTimerControl, 0);
  WriteRegister8(GusRegister::kSamplingControl, 0);
  WriteRegister8(GusRegister::kActiveVoices, ActiveVoicesValue(kActiveVoiceCount));

  pc::PortRead8(Port(kIrqStatusPort));
  ClearPendingInterrupts();
  for (int voice = kVoiceCount - 1; voice >= 0; --voice) StopVoice(static_cast<uint8_t>(voice));
  ClearPendingInterrupts();

  // The card drops the enable bits of the write that takes it out of reset,
  // so the converter needs a write of its own (the card's documented
  // behaviour; Gf1Ports.ResetRegisterTakesTheEnablesOnlyOnceRunning).
  WriteRegister8(GusRegister::kReset, kResetRun | kResetDacEnable);
  for (uint8_t voice = 0; voice < kActiveVoiceCount; ++voice) {
    SelectVoice(voice);
    WriteRegister8(GusRegister::kRampRate, kFastestRampRate);
    WriteRegister16(GusRegister::kCurrentVolume, VolumeTable[0]);
  }
  SetMixerControl(0);  // line input and output on
  pc::EnableInterrupts();
}

void SilenceVoices() {
  for (int voice = ChannelCount - 1; voice >= 0; --voice) StopVoice(static_cast<uint8_t>(voice));
}

// Callable while the music plays: the timer interrupt selects voices too, so
// it is kept out between the select and the write.
void SetVoicePan(uint8_t voice, uint8_t pan) {
  pc::DisableInterrupts();
  SelectVoice(voice);
  WriteRegister8(GusRegister::kPan, pan);
  pc::EnableInterrupts();
}

void SetMixerControl(uint8_t value) { pc::PortWrite8(Port(kMixerControlPort), value); }

void ResetGusDriver() {
  GusPort = 0x220;
  FrequencyTable = FrequencyLookup{};
}
