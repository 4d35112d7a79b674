// The engine's globals and their reset.
#include "player/engine/engine_state.h"

#include "player/song/song.h"

// Holds the state the timer interrupt and the effects share; one reset drops only the sample
// fields before a load, the other puts every global back to its starting value.
SongPositionCounters SongPosition;
std::array<ChannelState, kChannelRecords> Channels{};

uint32_t TempoIncrement = kInitialTempoIncrement;
// From 0, twenty additions of 0x0CCCCCCC reach 4294967280, 16 short of a carry, so the first tick
// falls on the 21st interrupt.
uint32_t TempoAccumulator = 0;
uint16_t SubTickPhase = 0;
uint32_t MillisecondCounter = 0;
uint16_t ChainCountdown = 0;
platform::InterruptHandler PreviousTimerVector = nullptr;

// Keeps loops inside Channels: a ChannelCount of 12 gives 8.
int PlayedChannels() { return ChannelCount < kChannelRecords ? ChannelCount : kChannelRecords; }

uint8_t GetOrderCounter() { return static_cast<uint8_t>(SongPosition.OrderCounter); }
uint8_t GetRowCounter() { return static_cast<uint8_t>(SongPosition.RowCounter); }
uint32_t GetMillisecondCount() { return MillisecondCounter; }

void ForgetChannelSamples() {
  // Supplies the defaults, so they follow ChannelState's initialisers.
  const ChannelState none{};
  for (ChannelState& channel : Channels) {
    channel.Instrument = none.Instrument;
    channel.VoiceInstrument = none.VoiceInstrument;
    channel.SampleAddress = none.SampleAddress;
    channel.VoiceMode = none.VoiceMode;
    channel.LoopOffset = none.LoopOffset;
    channel.LoopSize = none.LoopSize;
    channel.EndOffset = none.EndOffset;
    channel.SampleOffset = none.SampleOffset;
    channel.VoiceRunPending = none.VoiceRunPending;
  }
}

void ResetEngine() {
  SongPosition = SongPositionCounters{};
  Channels.fill(ChannelState{});
  TempoIncrement = kInitialTempoIncrement;
  TempoAccumulator = 0;
  SubTickPhase = 0;
  MillisecondCounter = 0;
  ChainCountdown = 0;
  // Only forgets the pointer; vector 8 itself is not restored here.
  PreviousTimerVector = nullptr;
}
