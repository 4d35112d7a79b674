// Engine entry points that only read or set one value.
#include "player/gus/gus.h"
#include "player/player.h"

namespace {
constexpr uint8_t kLargestMasterVolume = 64;
}

uint8_t GetMasterVolume() { return static_cast<uint8_t>(MasterVolume); }

// The voice update indexes VolumeTable by volume * MasterVolume / 64, which
// has entries for a scale of 64 at most.
void SetMasterVolume(uint8_t volume) {
  MasterVolume = volume < kLargestMasterVolume ? volume : kLargestMasterVolume;
}

void SetGusPort(uint16_t port) { GusPort = port; }
