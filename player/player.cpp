// The interface layer: the three flags and the state machine Empty -> Loaded
// -> Playing over the engine's entry points.
#include "player/player.h"

#include <cstring>

#include "platform/pc.h"
#include "player/engine/engine_state.h"
#include "player/engine/tempo_rules.h"
#include "player/engine/timer.h"
#include "player/entry_points.h"
#include "player/gus/gus.h"
#include "player/loader.h"
#include "player/module_source.h"
#include "player/song/song.h"
#include "player/song_path.h"

bool GusPresent = false;
bool ModuleLoaded = false;
bool MusicPlaying = false;

namespace {

constexpr size_t kLongestFileName = 254;

// One byte longer than the longest name, so a name cut at 254 characters still has room for its
// terminating zero at index 254.
char ModuleFileName[kLongestFileName + 1];

// The counters name the next row; one below is the row being played.
uint8_t OrderPlaying() { return ReportedOrder(GetOrderCounter()); }
uint8_t RowPlaying() { return ReportedRow(GetRowCounter()); }

}  // namespace

// Unloading first takes the timer handler away before InitGus resets the card. A module that is
// loaded but not playing keeps its flag and patterns.
void ResetGus() {
  if (MusicPlaying) UnloadModule();
  InitGus();
  SetMixerControl(kMixerLineInOff);  // line output on
}

void LoadModule(const char* file_name, uint32_t offset) {
  UnloadModule();
  ModuleLoaded = false;
  const size_t length = strnlen(file_name, kLongestFileName);
  std::memcpy(ModuleFileName, file_name, length);
  ModuleFileName[length] = 0;
  ModuleLoaded = LoadModuleFile(ModuleFileName, offset) == LoadResult::kLoaded;
}

// The handler goes before the patterns, so no tick can read a store that has been freed. Testing
// each flag makes a repeated call do nothing.
void UnloadModule() {
  if (MusicPlaying) RemoveTimerHandler();
  if (ModuleLoaded) FreePatterns();
  MusicPlaying = false;
  ModuleLoaded = false;
}

// The MusicPlaying test keeps a second call from installing the handler twice.
void StartMusic() {
  if (!ModuleLoaded || MusicPlaying) return;
  InstallTimerHandler();
  MusicPlaying = true;
}

void StopMusic() {
  if (!MusicPlaying) return;
  RemoveTimerHandler();
  MusicPlaying = false;
}

uint8_t CurrentOrder() {
  pc::ChargePositionQuery();
  return OrderPlaying();
}

uint8_t CurrentRow() {
  pc::ChargePositionQuery();
  return RowPlaying();
}

// Uses OrderPlaying and RowPlaying directly, because CurrentOrder and CurrentRow would charge for
// a position query.
PlayerSnapshot ReadPlayerSnapshot() {
  PlayerSnapshot snapshot;
  snapshot.order = OrderPlaying();
  snapshot.row = RowPlaying();
  snapshot.speed = static_cast<uint8_t>(SongPosition.Speed);
  snapshot.ticks_per_second = TickRateOfIncrement(TempoIncrement);
  snapshot.channels = PlayedChannels();
  snapshot.interrupts = MillisecondCounter;
  for (int k = 0; k < snapshot.channels; ++k) {
    const ChannelState& channel = Channels[k];
    // A frozen voice has frequency word 0, so a channel at volume 40 with Frequency 0 is reported
    // as 0.
    snapshot.channel[k].volume = channel.Frequency == 0 ? 0 : static_cast<uint8_t>(channel.Volume);
    snapshot.channel[k].instrument = static_cast<uint8_t>(channel.Instrument);
  }
  return snapshot;
}

// Clears the flags directly, since going through UnloadModule would free the pattern store.
void ResetPlayer() {
  GusPresent = false;
  ModuleLoaded = false;
  MusicPlaying = false;
  std::memset(ModuleFileName, 0, sizeof ModuleFileName);
  ResetSongData();
  ResetGusDriver();
  ResetEngine();
  ResetLoader();
  ResetModuleSource();
}
