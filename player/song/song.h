#pragma once
// The song data: what the loader fills from a module and the engine plays.
// Replaced by every load; after a failed load it may hold parts of the failed
// module, which is harmless because nothing plays unless a load succeeded.

#include <array>
#include <cstdint>

#include "player/song/load_result.h"
#include "player/song/module_format.h"

// One instrument of the module, with its sample's place in card memory.
struct Instrument {
  uint32_t DramStart = 0;     // card address of the sample's first byte; kept when no sample is uploaded
  uint16_t SampleLength = 0;  // bytes; 0 means no sample
  uint8_t DefaultVolume = 0;  // as stored in the module (may exceed 63)
  uint8_t Finetune = 0;       // 0..15, a row of the period table
  uint16_t LoopStart = 0;     // bytes from the sample's start
  uint16_t LoopLength = 0;    // bytes; the loop never ends past the sample; 2 or less is no loop

  bool operator==(const Instrument&) const = default;
};

extern uint16_t ChannelCount;    // 4, 6 or 8: the cells in a row and the card voices played
extern uint16_t MasterVolume;    // 64, 48 or 32 from the load; the engine's volume scale
extern uint8_t InstrumentCount;  // 31 or 15: the instruments the cells of the song can name
extern uint8_t SongLength;       // order-list entries played before the restart
extern uint8_t RestartPosition;  // where the song continues after the last entry (if below 120)
extern std::array<uint8_t, kOrderListEntries> OrderList;
extern uint16_t PatternCount;  // 1 + the highest entry of the whole order list: 1..256
// PatternCount * 64 rows * ChannelCount cells of 4 bytes, exactly as in the
// module; pattern p starts at byte p * 256 * ChannelCount. Null when no
// patterns are held.
extern uint8_t* PatternStore;
extern uint32_t PatternStoreBytes;  // size of the PatternStore block (0 when none)
extern std::array<Instrument, kInstrumentSlots> InstrumentTable;  // entry i is instrument i + 1
extern LoadResult LoadError;                                      // result of the last load
extern uint32_t DramNext;                                         // next free card address while uploading

// A byte of the pattern store; 0 past its end, so no cell read can leave the block.
inline uint8_t PatternStoreByte(uint32_t offset) {
  return offset < PatternStoreBytes ? PatternStore[offset] : 0;
}

// Releases the PatternStore (nothing happens when none is held).
void FreePatterns();

// Back to the values at program start, releasing nothing (for tests: each
// test's machine owns the memory it handed out).
void ResetSongData();
