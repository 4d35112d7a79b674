// Any bytes at all, read as a module from memory, load or fail with a result
// code, and never touch memory the player does not own. What loads is then
// played for a moment, so the engine meets whatever the loader accepted.
//
// A header may claim samples far longer than the input (a truncated file
// reads as zeros), so a load can upload up to the card's whole megabyte, five
// port writes a byte, and the fuzzer's time would go into card memory filled
// with zeros (measured: 36 runs a second once the corpus had grown, 300 with
// this limit). So the claims are held to the input's own sample bytes and
// 16 KiB more; the instruments beyond that are made empty. Samples cut at
// 64 KiB and card memory running out are left to the loader's tests
// (Loader.OverlongSampleIsCutAndSkippedByItsFullLength,
// Loader.SamplesBeyondTheCardsAddressSpaceStaySilent). The bus is fast, so
// the card has little to render before the music starts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/machine.h"
#include "platform/pc.h"
#include "player/entry_points.h"
#include "player/loader.h"
#include "player/player.h"
#include "player/song/song.h"
#include "system/system_scope.h"
#include "tests/fuzz/module_layout.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

constexpr uint32_t kZeroFillBytes = 16 * 1024;  // of a truncated file read as zeros

// Empties the instruments whose samples would take the upload past the
// input's own sample bytes and kZeroFillBytes more.
void LimitClaimedSamples(std::vector<uint8_t>& module) {
  const fuzz::ModuleLayout layout = fuzz::LayoutOf(module);
  if (module.size() < layout.header_bytes) return;
  const uint8_t* orders = module.data() + layout.OrderListOffset();
  const uint32_t patterns = (1u + *std::max_element(orders, orders + kOrderListEntries)) * kRowsPerPattern *
                            kCellBytes * layout.channels;
  const uint64_t used = uint64_t{layout.header_bytes} + patterns;
  uint64_t budget = (module.size() > used ? module.size() - used : 0) + kZeroFillBytes;
  for (int i = 0; i < layout.instruments; ++i) {
    uint8_t* length = fuzz::SampleLengthField(module, i);
    const uint32_t bytes = (uint32_t{length[0]} << 8 | length[1]) * 2u;
    const uint32_t upload = bytes > 4 ? std::min(bytes, kLongestSampleBytes) + 1 : 0;
    if (upload > budget) {
      length[0] = 0;
      length[1] = 0;
    } else {
      budget -= upload;
    }
  }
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
  std::vector<uint8_t> module(data, data + size);
  LimitClaimedSamples(module);
  ResetGus();
  const LoadResult result = LoadModuleMemory(module.data(), static_cast<uint32_t>(module.size()));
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
