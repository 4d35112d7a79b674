// Any bytes that load as a module: the song's path, traced without playing,
// names the very positions the engine's own row step reports, through the
// path and twice round its loop.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/machine.h"
#include "player/engine/engine.h"
#include "player/engine/steps.h"
#include "player/player.h"
#include "player/song.h"
#include "player/song_path.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// No card: the samples go nowhere, and the path needs none of them.
platform::MachineProfile Cardless() {
  platform::MachineProfile profile;
  profile.card_fitted = false;
  return profile;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::Machine machine(Cardless());
  platform::MachineScope scope(machine);
  ResetSongData();
  ResetEngine();
  if (LoadModuleMemory(data, static_cast<uint32_t>(size)) == LoadResult::kLoaded) {
    const SongPath path = TraceSongPath();
    Require(path.loop_start >= 1 && path.loop_start < path.positions.size());
    const size_t loop = path.positions.size() - path.loop_start;
    for (size_t step = 0; step < path.positions.size() + 2 * loop; ++step) {
      if (step > 0) ProcessRow();
      const size_t at =
          step < path.positions.size() ? step : path.loop_start + (step - path.loop_start) % loop;
      Require(path.positions[at] == (SongPathPosition{CurrentOrder(), CurrentRow()}));
    }
  }
  FreePatterns();
  ResetSongData();
  return 0;
}
