#include "tests/player/engine/engine_fixture.h"

#include "platform/clock.h"
#include "player/entry_points.h"
#include "player/gus/gus.h"
#include "player/gus/tables.h"
#include "player/player.h"
#include "player/song/song.h"
#include "tools/composer/composer.h"

namespace engine_test {

std::vector<uint8_t> CompileModule(std::string_view score) {
  composer::CompileResult result = composer::CompileScore(score, "test.score");
  EXPECT_TRUE(result.ok()) << result.error;
  return result.module;
}

void EngineFixture::Load(std::string_view score) {
  FreePatterns();  // a test may load several modules
  module_ = CompileModule(score);
  InitGus();
  ASSERT_EQ(LoadModuleMemory(module_.data(), static_cast<uint32_t>(module_.size())), LoadResult::kLoaded);
  ModuleLoaded = true;  // as LoadModule would have it, so StartMusic plays
}

void EngineFixture::UseIdentityFrequencies() {
  for (uint32_t p = 0; p < FrequencyTable.entries.size(); ++p)
    FrequencyTable.entries[p] = static_cast<uint16_t>(p);
}

void EngineFixture::RunInterrupt() {
  const uint64_t before = machine().TimerInterruptsTaken();
  // A timer period is about 1 ms; no step can let two interrupts through.
  while (machine().TimerInterruptsTaken() == before)
    machine().Wait(50 * platform::kPicosecondsPerMicrosecond);
  ASSERT_EQ(machine().TimerInterruptsTaken(), before + 1);
}

}  // namespace engine_test
