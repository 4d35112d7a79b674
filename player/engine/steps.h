#pragma once
// The work the timer handler dispatches: the row step, the effect ticks and
// the two voice phases. Each acts on the engine state of engine_state.h.

#include <cstdint>

// Tick that ends a row: moves to the next row (and pattern), decodes the cells
// and applies each channel's row effect.
void ProcessRow();
// Tick 0 of channel k's effect, after its cell has been decoded.
void ApplyRowEffect(int k);
// Any other tick: the per-tick effects of every channel.
void ProcessEffectTick();
void ApplyTickEffect(int k);
// Fourth interrupt after a tick: fades out the voices about to be restarted or moved.
void RampDownVoices();
// Fifth interrupt after a tick: positions, volumes and frequencies, then the new notes start together.
void UpdateVoices();

// The card volume word for channel volume v (0..63) at the song's master volume.
uint16_t ScaledVolumeWord(uint16_t v);
