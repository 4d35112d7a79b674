#pragma once
// The engine's shared state: the song position counters, one record per
// channel, and the tempo clock of the timer handler. Written only inside the
// timer interrupt while the music plays (and by the install, removal and
// position reset around it); the main flow reads the counters' low bytes
// through the entry points at the end.

#include <array>
#include <cstdint>

#include "platform/interrupts.h"
#include "player/gus/registers.h"

struct SongPositionCounters {
  uint16_t OrderCounter = 0;   // order-list index the next pattern change looks at; k + 1 while order k plays
  uint16_t RowCounter = 64;    // next row to read; 64 or more changes pattern first
  uint16_t Speed = 6;          // ticks per row, 1..31
  uint16_t TickCountdown = 1;  // ticks left in the current row
  uint16_t BreakRow = 0;       // row the next pattern starts at (from a pattern break)
  uint32_t RowPointer = 0;     // PatternStore offset of the next row's first cell

  bool operator==(const SongPositionCounters&) const = default;
};
extern SongPositionCounters SongPosition;

// Requests the row step and the effects leave for the voice phases.
enum TriggerRequest : uint16_t {
  kTriggerNone = 0,
  kTriggerInstrument = 1,  // an instrument number without a note start
  kTriggerNote = 2,        // start the note
};

struct ChannelState {
  uint32_t SampleAddress = 0;   // card address of the current sample's first byte
  uint16_t Frequency = 0;       // frequency-control word now sounding; 0 freezes the voice
  uint16_t Volume = 0;          // 0..63
  uint16_t PreviousVolume = 0;  // Volume when the tick began; the voice ramps from it
  uint16_t FinetuneRow = 0;     // PeriodTable row of the current instrument
  uint16_t LoopOffset = 0;      // loop start, bytes from SampleAddress
  uint16_t LoopSize = 0;        // loop length in bytes
  uint16_t EndOffset = 0;       // end of the played part, bytes from SampleAddress
  uint16_t Period = 0;          // base of slides, vibrato and arpeggio; 0 after a note cut
  uint8_t EffectNumber = 0;     // 0..15, of the current row's cell
  uint8_t EffectParam = 0;      // its parameter (for 3xx and 4xy the remembered one)
  uint8_t VibratoPosition = 0;  // phase, wraps at 256; 0 at every note start
  uint8_t VibratoDepth = 0;     // 0..15
  uint8_t VibratoSpeed = 0;     // speed x 16
  uint16_t NotePeriod = 0;      // last note read: tone portamento target, delayed note's period
  uint16_t PortaSpeed = 0;      // remembered tone portamento speed
  uint16_t TickInRow = 0;       // 0 at the row step, +1 each later tick
  uint16_t Instrument = 0;      // 0 until the channel reads its first instrument number
  // The instrument whose end and loop addresses the card voice holds: set when the voice phase writes
  // them; 0 before that and after a load, when the card's memory holds other samples.
  uint16_t VoiceInstrument = 0;
  std::array<uint16_t, 3> ArpeggioPeriods{};  // base, +x semitones, +y semitones
  uint16_t ArpeggioPhase = 0;                 // 0..2
  uint16_t TriggerState = kTriggerNone;
  uint8_t VoiceMode = kVoiceModeOneShot;  // voice control value that starts the note
  uint16_t SampleOffset = 0;              // where the voice is placed on this tick; 0 means nowhere new
  // A new sample is set up on the voice without a note start: the voice runs once the channel has a pitch.
  bool VoiceRunPending = false;

  bool operator==(const ChannelState&) const = default;
};

inline constexpr int kChannelRecords = 8;
// Channel k drives card voice k.
extern std::array<ChannelState, kChannelRecords> Channels;

// The channels the song plays: ChannelCount, never more than there are records.
int PlayedChannels();

// --- tempo clock of the timer handler ---
inline constexpr uint32_t kInitialTempoIncrement = 0x0CCCCCCC;  // 50 ticks per second
extern uint32_t TempoIncrement;      // fraction of a tick one interrupt adds (2^32 = one tick)
extern uint32_t TempoAccumulator;    // a tick is due when an addition carries out of bit 31
extern uint16_t SubTickPhase;        // interrupts since the last tick; 4 and 5 run the voice phases
extern uint32_t MillisecondCounter;  // interrupts since install
extern uint16_t ChainCountdown;      // interrupts until the next one is passed to the previous handler
extern platform::InterruptHandler PreviousTimerVector;

// --- entry points ---
// Low bytes of the song position counters: the position of the next row.
uint8_t GetOrderCounter();
uint8_t GetRowCounter();
// Interrupts since InstallTimerHandler, read as one value.
uint32_t GetMillisecondCount();

// Before a load, which overwrites the card's memory: every channel is left without an instrument and
// sample, and no voice counts as holding a sample's bounds. The rest of the records (volume, period,
// effect memories) stays.
void ForgetChannelSamples();

// Back to the engine state at program start: position, tempo clock, channel
// records, previous vector.
void ResetEngine();
