// The row step: the next row of the pattern (and the next pattern when one is
// finished or broken off), one cell per channel decoded into its ChannelState.
// No card register is touched here; the voice phases carry out the requests.
#include "player/engine/row.h"

#include "player/engine/effects.h"
#include "player/engine/engine_state.h"
#include "player/engine/position_rules.h"
#include "player/engine/tables.h"
#include "player/gus/tables.h"
#include "player/song/song.h"

namespace {

constexpr uint16_t kLongestLoopThatIsNone = 2;
constexpr uint16_t kLoudest = 63;

void ChangePattern() {
  SongPositionCounters& position = SongPosition;
  position.OrderCounter = OrderAtPatternChange(position.OrderCounter & 0xFF);
  const uint32_t pattern = OrderList[position.OrderCounter];
  const uint32_t channels = static_cast<uint32_t>(PlayedChannels());
  position.RowPointer = pattern * channels * kRowsPerPattern * kCellBytes;
  const uint16_t first_row = FirstRowAfterBreak(position.BreakRow);
  position.RowCounter = first_row;
  position.RowPointer += first_row * channels * kCellBytes;
  position.BreakRow = 0;
  ++position.OrderCounter;
}

void LoadInstrument(ChannelState& channel, uint16_t number) {
  const Instrument& instrument = InstrumentTable[number - 1];
  channel.Instrument = number;
  channel.Volume = instrument.DefaultVolume < kLoudest ? instrument.DefaultVolume : kLoudest;
  channel.TriggerState = kTriggerInstrument;
  channel.SampleAddress = instrument.DramStart;
  channel.FinetuneRow = instrument.Finetune & 0x0F;
  channel.VoiceMode = kVoiceModeOneShot;
  channel.EndOffset = instrument.SampleLength;
  channel.LoopOffset = instrument.LoopStart;
  channel.LoopSize = instrument.LoopLength;
  if (channel.LoopSize > kLongestLoopThatIsNone) {
    channel.VoiceMode = kVoiceModeLooped;
    const uint32_t loop_end = static_cast<uint32_t>(channel.LoopOffset) + channel.LoopSize;
    if (loop_end <= channel.EndOffset) channel.EndOffset = static_cast<uint16_t>(loop_end);
  }
}

void DecodeCell(int k, uint32_t cell) {
  ChannelState& channel = Channels[k];
  const uint8_t b0 = PatternStoreByte(cell);
  const uint8_t b1 = PatternStoreByte(cell + 1);
  const uint8_t b2 = PatternStoreByte(cell + 2);
  const uint8_t b3 = PatternStoreByte(cell + 3);
  const uint8_t effect = b2 & 0x0F;
  const bool note_cut = EffectCode(effect, b3) == kEffectNoteCut;
  const bool note_delay = EffectCode(effect, b3) == kEffectNoteDelay;

  channel.PreviousVolume = channel.Volume;

  // A number beyond the loaded song's instruments names none: above 31 there is no entry, and after a
  // 15-instrument load entries 16..31 are still the previous song's, whose samples are overwritten.
  const uint16_t instrument = static_cast<uint16_t>((b0 & 0xF0) + (b2 >> 4));
  if (instrument != 0 && instrument <= InstrumentCount) LoadInstrument(channel, instrument);

  const uint16_t period = static_cast<uint16_t>(((b0 & 0x0F) << 8) | b1);
  if (period != 0) {
    channel.NotePeriod = PeriodTable[channel.FinetuneRow][NoteOfPeriod(period)];
    if (effect == kEffectTonePortamento || effect == kEffectTonePortaVolumeSlide) {
      // The note is only the portamento's target.
    } else if (note_delay && (b3 & 0x0F) != 0) {
      channel.TriggerState = kTriggerNone;  // started on tick x; also withdraws an instrument's request
    } else {
      // ED0 is a delay of no ticks: its note starts here, as it would on tick 0.
      StartNote(channel);
    }
  }

  channel.ArpeggioPhase = 0;
  channel.EffectNumber = effect;
  channel.EffectParam = b3;
  // Takes back a pitch offset a vibrato or arpeggio left on the previous row.
  if (effect >= kEffectTremolo && !note_cut && !note_delay)
    channel.Frequency = FrequencyTable[channel.Period];
  ApplyRowEffect(k);
  channel.TickInRow = 0;
}

}  // namespace

void ProcessRow() {
  SongPosition.TickCountdown = SongPosition.Speed;
  if (SongPosition.RowCounter >= kRowsPerPattern) ChangePattern();
  const uint32_t row_bytes = static_cast<uint32_t>(PlayedChannels()) * kCellBytes;
  for (int k = 0; k < PlayedChannels(); ++k)
    DecodeCell(k, SongPosition.RowPointer + static_cast<uint32_t>(k) * kCellBytes);
  ++SongPosition.RowCounter;
  SongPosition.RowPointer += row_bytes;
}
