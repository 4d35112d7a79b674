/*
 * Both loads choose a source, reset the song position and drop the channels' samples before
 * reading anything; the rest get or set single engine values.
 */
#include "player/entry_points.h"

#include "player/engine/engine_state.h"
#include "player/engine/timer.h"
#include "player/gus/gus.h"
#include "player/loader.h"
#include "player/module_source.h"
#include "player/song/song.h"

namespace {
constexpr uint8_t kLargestMasterVolume = 64;
}

LoadResult LoadModuleFile(const char* file_name, uint32_t offset) {
  SelectFileSource(file_name, offset);
  // Leaves the countdown at 1, so the next tick runs the row step at once.
  ResetSongPosition();
  ForgetChannelSamples();
  return LoadFromSource();
}

LoadResult LoadModuleMemory(const uint8_t* address, uint32_t size) {
  SelectMemorySource(address, size);
  ResetSongPosition();
  ForgetChannelSamples();
  return LoadFromSource();
}

LoadResult GetLoadError() { return LoadError; }

uint8_t GetMasterVolume() { return static_cast<uint8_t>(MasterVolume); }

// The voice update indexes VolumeTable by volume * MasterVolume / 64, which
// has entries for a scale of 64 at most.
void SetMasterVolume(uint8_t volume) {
  // At 64 the loudest channel volume keeps its own entry: (63 * 64 + 32) >> 6 = 63.
  MasterVolume = volume < kLargestMasterVolume ? volume : kLargestMasterVolume;
}

// Takes effect from the next port access, since the driver adds each offset to GusPort as it goes;
// the card is not initialised here.
void SetGusPort(uint16_t port) { GusPort = port; }
uint16_t GetGusPort() { return GusPort; }
