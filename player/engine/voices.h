#pragma once
// The two voice phases, which carry the channel records to the card.

#include <cstdint>

// Fourth interrupt after a tick: fades out the voices about to be restarted or moved.
void RampDownVoices();
// Fifth interrupt after a tick: positions, volumes and frequencies, then the new notes start together.
void UpdateVoices();

// The card volume word for channel volume v (0..63) at the song's master volume.
uint16_t ScaledVolumeWord(uint16_t v);
