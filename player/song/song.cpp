/*
 * Holds the song data that the loader fills and the engine plays, and lets go of the pattern block
 * in two ways: FreePatterns releases it, ResetSongData only forgets the pointer.
 */
#include "player/song/song.h"

#include "platform/pc.h"

uint16_t ChannelCount = 4;
uint16_t MasterVolume = 64;
uint8_t InstrumentCount = 31;
uint8_t SongLength = 0;
uint8_t RestartPosition = 0;
std::array<uint8_t, kOrderListEntries> OrderList{};
uint16_t PatternCount = 0;
uint8_t* PatternStore = nullptr;
uint32_t PatternStoreBytes = 0;
std::array<Instrument, kInstrumentSlots> InstrumentTable{};
LoadResult LoadError = LoadResult::kLoaded;
uint32_t DramNext = 0;

void FreePatterns() {
  if (PatternStore == nullptr) return;
  pc::DosRelease(PatternStore);
  // The null pointer makes a second call return at once instead of releasing the block twice.
  PatternStore = nullptr;
  PatternStoreBytes = 0;
}

void ResetSongData() {
  ChannelCount = 4;
  MasterVolume = 64;
  InstrumentCount = 31;
  SongLength = 0;
  RestartPosition = 0;
  OrderList.fill(0);
  PatternCount = 0;
  PatternStore = nullptr;
  PatternStoreBytes = 0;
  InstrumentTable.fill(Instrument{});
  LoadError = LoadResult::kLoaded;
  DramNext = 0;
}
