// The effects: what each of the sixteen effect numbers (and the sub-effects
// of 0xE) does at the row step and on the later ticks of its row.
//
// Particular to this player, and kept; the Effects tests pin each one: volumes
// run 0..63 (VolumeEffects); 5xy and 6xy slide by x - y at once
// (TonePortamento, Vibrato) while Axy uses x alone when it is not 0
// (VolumeEffects); the vibrato moves before it is used, lowers the period
// first and 6xy always takes the remembered depth and speed (Vibrato); a note
// cut freezes the voice rather than silencing it, and E9x, ECx and EDx count
// ticks from 1 (RetriggerCutAndDelay); 9xx has no memory
// (SampleOffsetStaysWithinThePlayedPart); an arpeggio leaves tick 0 at the
// previous pitch (Arpeggio); the tempo is a whole number of ticks per second
// (TempoSetsWholeTicksPerSecond).
#include "player/engine/effects.h"

#include <algorithm>

#include "player/engine/engine_state.h"
#include "player/engine/position_rules.h"
#include "player/engine/tables.h"
#include "player/engine/tempo_rules.h"
#include "player/engine/timer.h"
#include "player/gus/tables.h"

namespace {

constexpr int kLoudest = 63;
constexpr uint16_t kLastPatternRow = 63;

uint16_t MinPeriod(const ChannelState& channel) { return PeriodTable[channel.FinetuneRow][kHighestNote]; }
uint16_t MaxPeriod(const ChannelState& channel) { return PeriodTable[channel.FinetuneRow][kLowestNote]; }

void SetFrequency(ChannelState& channel, uint32_t period) { channel.Frequency = FrequencyTable[period]; }

uint16_t ClampVolume(int volume) { return static_cast<uint16_t>(std::clamp(volume, 0, kLoudest)); }

void SlidePeriodUp(ChannelState& channel, int amount) {  // higher pitch
  const int period = channel.Period - amount;
  channel.Period = static_cast<uint16_t>(std::max(period, static_cast<int>(MinPeriod(channel))));
  SetFrequency(channel, channel.Period);
}

void SlidePeriodDown(ChannelState& channel, int amount) {  // lower pitch
  const int period = channel.Period + amount;
  channel.Period = static_cast<uint16_t>(std::min(period, static_cast<int>(MaxPeriod(channel))));
  SetFrequency(channel, channel.Period);
}

void TonePortamentoStep(ChannelState& channel, int speed) {
  const int target = channel.NotePeriod;
  if (channel.Period < target) {
    channel.Period = static_cast<uint16_t>(std::min(channel.Period + speed, target));
  } else if (channel.Period > target) {
    channel.Period = static_cast<uint16_t>(std::max(channel.Period - speed, target));
  }
  SetFrequency(channel, channel.Period);
}

void VibratoStep(ChannelState& channel, int depth, int speed) {
  channel.VibratoPosition = static_cast<uint8_t>(channel.VibratoPosition + 4 * speed);
  const int delta = (VibratoTable[(channel.VibratoPosition >> 2) & 31] * depth) >> 7;
  // 16-bit, so a period below delta wraps to a large value and clamps to the lowest note.
  const uint16_t period =
      static_cast<uint16_t>(channel.VibratoPosition < 128 ? channel.Period - delta : channel.Period + delta);
  SetFrequency(channel, std::clamp(period, MinPeriod(channel), MaxPeriod(channel)));
}

void CombinedVolumeSlide(ChannelState& channel, uint8_t param) {
  channel.Volume = ClampVolume(channel.Volume + (param >> 4) - (param & 0x0F));
}

void PlainVolumeSlide(ChannelState& channel, uint8_t param) {
  const int up = param >> 4;
  channel.Volume = ClampVolume(up != 0 ? channel.Volume + up : channel.Volume - (param & 0x0F));
}

void ComputeArpeggio(ChannelState& channel, uint8_t param) {
  const PeriodRow& row = PeriodTable[channel.FinetuneRow];
  const int note = NoteInRow(row, channel.Period);
  channel.ArpeggioPeriods = {row[note], row[std::min(note + (param >> 4), kHighestNote)],
                             row[std::min(note + (param & 0x0F), kHighestNote)]};
}

}  // namespace

void StartNote(ChannelState& channel) {
  channel.TriggerState = kTriggerNote;
  channel.VibratoPosition = 0;
  channel.Period = channel.NotePeriod;
  SetFrequency(channel, channel.Period);
}

void ApplyRowEffect(int k) {
  ChannelState& channel = Channels[k];
  const uint8_t param = channel.EffectParam;
  const int x = param & 0x0F;  // the value of an 0xE sub-effect
  switch (EffectCode(channel.EffectNumber, param)) {
    case kEffectArpeggio:  // 0xy arpeggio (000 too: three equal periods)
      ComputeArpeggio(channel, param);
      break;
    case kEffectTonePortamento: {  // 3xx tone portamento; 300 keeps the last speed
      const uint8_t speed = param != 0 ? param : static_cast<uint8_t>(channel.PortaSpeed);
      channel.PortaSpeed = speed;
      channel.EffectParam = speed;
      break;
    }
    case kEffectVibrato: {  // 4xy vibrato; a 0 nibble keeps the remembered value
      const uint8_t depth = (param & 0x0F) != 0 ? (param & 0x0F) : channel.VibratoDepth;
      const uint8_t speed = (param >> 4) != 0 ? (param >> 4) : (channel.VibratoSpeed >> 4);
      channel.VibratoDepth = depth;
      channel.VibratoSpeed = static_cast<uint8_t>(speed << 4);
      channel.EffectParam = static_cast<uint8_t>(channel.VibratoSpeed | depth);
      break;
    }
    case kEffectSampleOffset: {  // 9xx sample offset, within the played part
      const uint32_t offset = static_cast<uint32_t>(param) << 8;
      if (offset < channel.EndOffset) {
        channel.SampleOffset = static_cast<uint16_t>(offset);
      } else {
        // A sample without data has no last byte to go to: no offset.
        channel.SampleOffset = channel.EndOffset != 0 ? static_cast<uint16_t>(channel.EndOffset - 1) : 0;
      }
      break;
    }
    case kEffectPositionJump:  // Bxx position jump
      SongPosition.RowCounter = kLastPatternRow;
      SongPosition.OrderCounter = static_cast<uint16_t>((SongPosition.OrderCounter & 0xFF00) | param);
      break;
    case kEffectSetVolume:  // Cxx set volume
      channel.Volume = ClampVolume(param);
      break;
    case kEffectPatternBreak:  // Dxy pattern break to row 10x + y
      SongPosition.RowCounter = kLastPatternRow;
      SongPosition.BreakRow = BreakRowOfParameter(param);
      break;
    case kEffectFinePortaUp:  // E1x fine portamento up
      SlidePeriodUp(channel, x);
      break;
    case kEffectFinePortaDown:  // E2x fine portamento down
      SlidePeriodDown(channel, x);
      break;
    case kEffectFineVolumeUp:  // EAx fine volume up
      channel.Volume = ClampVolume(channel.Volume + x);
      break;
    case kEffectFineVolumeDown:  // EBx fine volume down
      channel.Volume = ClampVolume(channel.Volume - x);
      break;
    case kEffectSpeedTempo:  // Fxx speed (1..31) or tempo (32..255)
      if (SetsSpeed(param)) {
        SongPosition.Speed = param;
        SongPosition.TickCountdown = param;
      } else if (SetsTempo(param)) {
        SetTickRate(TickRateOfTempo(param));
      }
      break;
    default:
      // Ticks only: 1xx, 2xx, 5xy, 6xy, Axy, E9x, ECx, EDx. Not played: 7xy,
      // 8xy, E0x, E3x..E8x, EEx, EFx.
      break;
  }
}

void ApplyTickEffect(int k) {
  ChannelState& channel = Channels[k];
  const uint8_t param = channel.EffectParam;
  const int x = param & 0x0F;  // the value of an 0xE sub-effect
  switch (EffectCode(channel.EffectNumber, param)) {
    case kEffectArpeggio:  // 0xy arpeggio: base, +x, +y in turn
      SetFrequency(channel, channel.ArpeggioPeriods[channel.ArpeggioPhase]);
      break;
    case kEffectPortamentoUp:  // 1xx portamento up
      SlidePeriodUp(channel, param);
      break;
    case kEffectPortamentoDown:  // 2xx portamento down
      SlidePeriodDown(channel, param);
      break;
    case kEffectTonePortamento:  // 3xx tone portamento
      TonePortamentoStep(channel, param);
      break;
    case kEffectVibrato:  // 4xy vibrato
      VibratoStep(channel, param & 0x0F, param >> 4);
      break;
    case kEffectTonePortaVolumeSlide:  // 5xy tone portamento and volume slide
      CombinedVolumeSlide(channel, param);
      TonePortamentoStep(channel, channel.PortaSpeed);
      break;
    case kEffectVibratoVolumeSlide:  // 6xy vibrato and volume slide
      CombinedVolumeSlide(channel, param);
      VibratoStep(channel, channel.VibratoDepth, channel.VibratoSpeed >> 4);
      break;
    case kEffectVolumeSlide:  // Axy volume slide
      PlainVolumeSlide(channel, param);
      break;
    case kEffectRetrigger:  // E9x retrigger every x ticks
      if (channel.TickInRow == x) {
        channel.TickInRow = 0;
        channel.TriggerState = kTriggerNote;
      }
      break;
    case kEffectNoteCut:  // ECx note cut: the voice freezes, its volume stays
      if (channel.TickInRow == x) {
        channel.Period = 0;
        channel.Frequency = 0;
      }
      break;
    case kEffectNoteDelay:  // EDx note delay
      if (channel.TickInRow == x) StartNote(channel);
      break;
    default:  // the row step did all there is: 9xx, Bxx, Cxx, Dxy, E1x, E2x, EAx, EBx, Fxx; or not played
      break;
  }
}

void ProcessEffectTick() {
  for (int k = 0; k < PlayedChannels(); ++k) {
    ChannelState& channel = Channels[k];
    channel.PreviousVolume = channel.Volume;
    ++channel.TickInRow;
    channel.ArpeggioPhase = static_cast<uint16_t>((channel.ArpeggioPhase + 1) % 3);
    if (channel.EffectNumber != 0 || channel.EffectParam != 0) ApplyTickEffect(k);
  }
}
