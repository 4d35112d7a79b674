// The two voice phases: every register access that carries the channel
// records to the card, through the GF1 register operations only.
#include "player/engine/voices.h"

#include "player/engine/engine_state.h"
#include "player/gus/gus.h"
#include "player/gus/tables.h"
#include "player/song/song.h"

namespace {

constexpr uint16_t kLargestMasterVolume = 64;

void SetAddress(GusRegister high, GusRegister low, uint32_t address) {
  WriteRegister16(high, AddressHighPart(address));
  WriteRegister16(low, AddressLowPart(address));
}

uint32_t Position(const ChannelState& channel, uint16_t offset) { return channel.SampleAddress + offset; }

// Ramps the selected voice's volume from word a to word b; the current volume is left to the ramp.
void RampVolume(uint16_t a, uint16_t b) {
  WriteRegister8(GusRegister::kRampControl, kStopVoice);
  const bool downwards = a >= b;
  WriteRegister16(GusRegister::kRampStart, downwards ? b : a);
  WriteRegister16(GusRegister::kRampEnd, downwards ? a : b);
  WriteRegister8(GusRegister::kRampControl, downwards ? kRampDownwards : kRampUpwards);
}

// The voice holds the bounds of another sample than the channel's instrument. (The number read before
// the current one is no guide: a note delay that never fired gave the card nothing of it.)
bool SampleChanges(const ChannelState& channel) { return channel.Instrument != channel.VoiceInstrument; }

bool ToBeFaded(const ChannelState& channel) {
  return channel.TriggerState == kTriggerNote ||
         (channel.TriggerState == kTriggerInstrument && SampleChanges(channel)) ||
         (channel.TriggerState == kTriggerNone && channel.SampleOffset != 0);
}

void SetSampleBounds(ChannelState& channel) {
  SetAddress(GusRegister::kEndHigh, GusRegister::kEndLow, Position(channel, channel.EndOffset));
  SetAddress(GusRegister::kLoopStartHigh, GusRegister::kLoopStartLow, Position(channel, channel.LoopOffset));
  channel.VoiceInstrument = channel.Instrument;
}

void PlaceVoice(const ChannelState& channel) {
  SetAddress(GusRegister::kCurrentAddressHigh, GusRegister::kCurrentAddressLow,
             Position(channel, channel.SampleOffset));
  GusDelay();
}

// Where the voice stands within the sample whose bounds it holds.
uint16_t PositionInPreviousSample(const ChannelState& channel) {
  const uint16_t high = ReadRegister16(GusRegister::kReadCurrentAddressHigh);
  const uint16_t low = ReadRegister16(GusRegister::kReadCurrentAddressLow);
  const uint32_t reached = AddressOfParts(high, low);
  // A voice without a sample of this song has played nothing of one: it enters the new one at its start.
  if (channel.VoiceInstrument == 0) return 0;
  const uint32_t previous_start = InstrumentTable[channel.VoiceInstrument - 1].DramStart;
  // In 16 bits, as every offset within a sample is.
  return static_cast<uint16_t>(reached - previous_start);
}

void StartNoteOnVoice(ChannelState& channel) {
  channel.VoiceRunPending = false;  // the note starts the voice itself
  WriteRegister8(GusRegister::kVoiceControl, kStopVoice);
  GusDelay();
  PlaceVoice(channel);
  // A channel without an instrument (none read yet, or none since a load) gets its empty sample's
  // bounds too, so it stops at once instead of running through whatever bounds the voice had.
  if (SampleChanges(channel) || channel.Instrument == 0) {
    SetSampleBounds(channel);
    WriteRegister8(GusRegister::kVoiceControl, kStopVoice);
  }
}

void ChangeSampleOnVoice(ChannelState& channel) {
  uint16_t relative = PositionInPreviousSample(channel);
  if (relative >= channel.EndOffset) {
    // An empty sample has no last byte: its start (which is its end) is the only place inside it.
    relative = channel.EndOffset != 0 ? static_cast<uint16_t>(channel.EndOffset - 1) : 0;
  }
  if (channel.SampleOffset == 0) channel.SampleOffset = relative;  // an offset on the same row wins
  PlaceVoice(channel);
  SetSampleBounds(channel);
  channel.VoiceRunPending = true;  // at once when the channel has a pitch
}

// Sets the voice running once its channel has a pitch. At frequency 0 a running voice would hold the value
// it stands on, a constant level for as long as nothing else plays, with a click at each end.
void RunVoiceWithAPitch(ChannelState& channel) {
  if (!channel.VoiceRunPending || channel.Frequency == 0) return;
  WriteRegister8(GusRegister::kVoiceControl, channel.VoiceMode);
  GusDelay();
  channel.VoiceRunPending = false;
}

}  // namespace

uint16_t ScaledVolumeWord(uint16_t v) {
  // SetMasterVolume keeps the scale at 64 at most; a larger one is taken as 64 here too.
  const uint32_t master = MasterVolume < kLargestMasterVolume ? MasterVolume : kLargestMasterVolume;
  return VolumeTable[(v * master + 32) >> 6];
}

void RampDownVoices() {
  for (int k = 0; k < PlayedChannels(); ++k) {
    ChannelState& channel = Channels[k];
    SelectVoice(static_cast<uint8_t>(k));
    if (!ToBeFaded(channel)) continue;
    const uint16_t from = ScaledVolumeWord(channel.PreviousVolume);
    channel.PreviousVolume = 0;
    RampVolume(from, VolumeTable[0]);  // the voice keeps playing while it fades
  }
}

void UpdateVoices() {
  for (int k = 0; k < PlayedChannels(); ++k) {
    ChannelState& channel = Channels[k];
    SelectVoice(static_cast<uint8_t>(k));
    switch (channel.TriggerState) {
      case kTriggerNote:
        StartNoteOnVoice(channel);
        break;
      case kTriggerInstrument:
        if (SampleChanges(channel)) ChangeSampleOnVoice(channel);
        break;
      default:
        if (channel.SampleOffset != 0) PlaceVoice(channel);  // a jump within the sample, no restart
        break;
    }
    RunVoiceWithAPitch(channel);
    const uint16_t from = ScaledVolumeWord(channel.PreviousVolume);
    const uint16_t to = ScaledVolumeWord(channel.Volume);
    if ((from >> 8) == (to >> 8)) {
      WriteRegister8(GusRegister::kRampControl, kStopVoice);
      WriteRegister16(GusRegister::kCurrentVolume, to);
    } else {
      RampVolume(from, to);
    }
    WriteRegister16(GusRegister::kFrequencyControl, channel.Frequency);
  }

  // All new notes start together, after every voice has its frequency and volume.
  for (int k = 0; k < PlayedChannels(); ++k) {
    ChannelState& channel = Channels[k];
    SelectVoice(static_cast<uint8_t>(k));
    if (channel.TriggerState == kTriggerNote) {
      WriteRegister8(GusRegister::kVoiceControl, channel.VoiceMode);
      GusDelay();
    }
    channel.TriggerState = kTriggerNone;
    channel.SampleOffset = 0;
  }
  SubTickPhase = static_cast<uint16_t>(1u << PlayedChannels());
}
