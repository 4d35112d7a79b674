#pragma once
// The effects: their numbers, the row step's and the later ticks' work, and
// the note start the row decoding shares with them.

#include <cstdint>

#include "player/engine/engine_state.h"

// Effect numbers as the pattern cells carry them.
inline constexpr uint8_t kEffectArpeggio = 0x0;
inline constexpr uint8_t kEffectPortamentoUp = 0x1;
inline constexpr uint8_t kEffectPortamentoDown = 0x2;
inline constexpr uint8_t kEffectTonePortamento = 0x3;
inline constexpr uint8_t kEffectVibrato = 0x4;
inline constexpr uint8_t kEffectTonePortaVolumeSlide = 0x5;
inline constexpr uint8_t kEffectVibratoVolumeSlide = 0x6;
inline constexpr uint8_t kEffectTremolo = 0x7;
inline constexpr uint8_t kEffectPanning = 0x8;
inline constexpr uint8_t kEffectSampleOffset = 0x9;
inline constexpr uint8_t kEffectVolumeSlide = 0xA;
inline constexpr uint8_t kEffectPositionJump = 0xB;
inline constexpr uint8_t kEffectSetVolume = 0xC;
inline constexpr uint8_t kEffectPatternBreak = 0xD;
inline constexpr uint8_t kEffectExtended = 0xE;
inline constexpr uint8_t kEffectSpeedTempo = 0xF;

// The sub-effects of 0xE (named by the parameter's high nibble) as one code
// with the effect number: 0xE1 is E1x.
inline constexpr uint8_t kEffectFinePortaUp = 0xE1;
inline constexpr uint8_t kEffectFinePortaDown = 0xE2;
inline constexpr uint8_t kEffectRetrigger = 0xE9;
inline constexpr uint8_t kEffectFineVolumeUp = 0xEA;
inline constexpr uint8_t kEffectFineVolumeDown = 0xEB;
inline constexpr uint8_t kEffectNoteCut = 0xEC;
inline constexpr uint8_t kEffectNoteDelay = 0xED;

// The code an effect is dispatched on: its number, or 0xE0 + sub-effect for 0xE.
inline uint8_t EffectCode(uint8_t effect_number, uint8_t param) {
  return effect_number == kEffectExtended ? static_cast<uint8_t>(0xE0 | (param >> 4)) : effect_number;
}

// Starts the channel's last note: the voice restarts at NotePeriod, vibrato from its start.
void StartNote(ChannelState& channel);

// Tick 0 of channel k's effect, after its cell has been decoded.
void ApplyRowEffect(int k);
// Any other tick: the per-tick effects of every channel.
void ProcessEffectTick();
void ApplyTickEffect(int k);
