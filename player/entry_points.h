#pragma once
// The engine entry points the interface operations call, which take and give
// plain integers and addresses. The position counters' entries
// (GetOrderCounter, GetRowCounter, GetMillisecondCount) are the engine's own
// (player/engine/engine_state.h); SetVoicePan and SetMixerControl the
// driver's (player/gus/gus.h).

#include <cstdint>

#include "player/song/load_result.h"

// Loads from byte offset of a file: resets the song position, then loads.
LoadResult LoadModuleFile(const char* file_name, uint32_t offset);
// Loads from size bytes of memory at address; nothing past address + size is
// read (missing bytes count as zeros, as in a truncated file).
LoadResult LoadModuleMemory(const uint8_t* address, uint32_t size);
// The result of the last load.
LoadResult GetLoadError();
uint8_t GetMasterVolume();
// Accepts 0..64; larger values are taken as 64, the largest scale the volume
// table serves.
void SetMasterVolume(uint8_t volume);
void SetGusPort(uint16_t port);
// Where the player addresses the card: DetectGus sets it from ULTRASND.
uint16_t GetGusPort();
