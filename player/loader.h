#pragma once
// The module loader: reads the selected module source into the song data and
// the card's memory, then sets the pan positions of the first sixteen voices.

#include <cstdint>

#include "player/song/load_result.h"

// Loads from the source chosen with SelectFileSource or SelectMemorySource;
// sets LoadError and returns it.
LoadResult LoadFromSource();

// Largest sample the 16-bit byte lengths hold; longer ones are cut to it.
inline constexpr uint32_t kLongestSampleBytes = 0xFFFF;
// Card memory the 20-bit sample addresses reach.
inline constexpr uint32_t kCardAddressSpaceBytes = 1u << 20;

// Back to the loader's state at program start: an empty header buffer and
// no transfer buffer (nothing is released).
void ResetLoader();
