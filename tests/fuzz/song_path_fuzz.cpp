// Any bytes that load as a module: the song's path, traced without playing,
// names the very positions the engine's own row step reports, through the
// path and twice round its loop.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/machine.h"
#include "player/engine/row.h"
#include "player/entry_points.h"
#include "player/player.h"
#include "player/song_path.h"
#include "system/system_scope.h"
#include "tests/fuzz/module_layout.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// No card, and no samples: the path needs none of them, and uploading them
// would take most of the time.
platform::MachineProfile Cardless() {
  platform::MachineProfile profile;
  profile.card_fitted = false;
  return profile;
}

void EmptyEveryInstrument(std::vector<uint8_t>& module) {
  const fuzz::ModuleLayout layout = fuzz::LayoutOf(module);
  if (module.size() < layout.header_bytes) return;
  for (int i = 0; i < layout.instruments; ++i) {
    uint8_t* length = fuzz::SampleLengthField(module, i);
    length[0] = 0;
    length[1] = 0;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::Machine machine(Cardless());
  SystemScope scope(machine);
  std::vector<uint8_t> module(data, data + size);
  EmptyEveryInstrument(module);
  if (LoadModuleMemory(module.data(), static_cast<uint32_t>(module.size())) == LoadResult::kLoaded) {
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
  return 0;
}
