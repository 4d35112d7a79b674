#pragma once
// Effect numbers and the steps the row decoding shares with the effects.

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

// Sub-effects of 0xE, in the parameter's high nibble.
inline constexpr uint8_t kExtendedFinePortaUp = 0x1;
inline constexpr uint8_t kExtendedFinePortaDown = 0x2;
inline constexpr uint8_t kExtendedRetrigger = 0x9;
inline constexpr uint8_t kExtendedFineVolumeUp = 0xA;
inline constexpr uint8_t kExtendedFineVolumeDown = 0xB;
inline constexpr uint8_t kExtendedNoteCut = 0xC;
inline constexpr uint8_t kExtendedNoteDelay = 0xD;

// Starts the channel's last note: the voice restarts at NotePeriod, vibrato from its start.
void StartNote(ChannelState& channel);
