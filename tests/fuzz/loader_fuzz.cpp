// Any bytes at all, read as a module from memory, load or fail with a result
// code, and never touch memory the player does not own. What loads is then
// played for a moment, so the engine meets whatever the loader accepted.
//
// A header may claim samples far longer than the input (a truncated file
// reads as zeros), so a load can upload up to the card's whole megabyte, five
// port writes a byte. On a bus this fast that costs little virtual time, and
// the card has little to render before the music starts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/machine.h"
#include "platform/pc.h"
#include "player/entry_points.h"
#include "player/loader.h"
#include "player/player.h"
#include "player/song/song.h"
#include "system/system_scope.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void CheckSongData(LoadResult result) {
  const auto code = static_cast<uint16_t>(result);
  Require(code <= 3);
  if (result != LoadResult::kLoaded) {
    Require(PatternStore == nullptr);
    return;
  }
  Require(ChannelCount == 4 || ChannelCount == 6 || ChannelCount == 8);
  Require(PatternCount >= 1 && PatternCount <= 256);
  Require(PatternStoreBytes == uint32_t{PatternCount} * 256 * ChannelCount);
  Require(DramNext <= kCardAddressSpaceBytes);
  for (int i = 0; i < InstrumentCount; ++i) {
    const Instrument& in = InstrumentTable[i];
    Require(uint32_t{in.LoopStart} + in.LoopLength <= in.SampleLength);
    if (in.SampleLength > 0) Require(in.DramStart + in.SampleLength + 1 <= DramNext);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::MachineProfile profile;
  profile.port_access_cost = 10'000;  // 10 ns
  platform::Machine machine(profile);
  SystemScope scope(machine);
  ResetGus();
  const LoadResult result = LoadModuleMemory(data, static_cast<uint32_t>(size));
  CheckSongData(result);
  if (result == LoadResult::kLoaded) {
    ModuleLoaded = true;  // as LoadModule would have set it
    StartMusic();
    pc::DosDelay(400);
    StopMusic();
  }
  UnloadModule();
  Require(machine.Dos().HeapUsed() == 0);
  return 0;
}
