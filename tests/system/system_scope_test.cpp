// The system's one reset brings back every global of every subsystem, even
// after a run that was cut off in the middle of a scene.
#include "system/system_scope.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "demo/main_flow.h"
#include "demo/scenes/picture_show.h"
#include "demo/scenes/sync.h"
#include "demo/scenes/tunnel.h"
#include "gfx/picture.h"
#include "gfx/screen.h"
#include "gfx/sine_tables.h"
#include "player/engine/engine_state.h"
#include "player/gus/gus.h"
#include "player/gus/tables.h"
#include "player/player.h"
#include "player/song/song.h"
#include "tests/demo/scenes/scene_fixture.h"

namespace {

struct Global {
  const char* name;
  const void* address;
  size_t size;
};
template <typename T>
Global Named(const char* name, const T& value) {
  return {name, &value, sizeof value};
}

const std::vector<Global>& Globals() {
  static const std::vector<Global> globals = {
      Named("GusPresent", GusPresent),
      Named("ModuleLoaded", ModuleLoaded),
      Named("MusicPlaying", MusicPlaying),
      Named("ChannelCount", ChannelCount),
      Named("MasterVolume", MasterVolume),
      Named("InstrumentCount", InstrumentCount),
      Named("SongLength", SongLength),
      Named("RestartPosition", RestartPosition),
      Named("OrderList", OrderList),
      Named("PatternCount", PatternCount),
      Named("PatternStore", PatternStore),
      Named("PatternStoreBytes", PatternStoreBytes),
      Named("InstrumentTable", InstrumentTable),
      Named("LoadError", LoadError),
      Named("DramNext", DramNext),
      Named("GusPort", GusPort),
      Named("FrequencyTable", FrequencyTable),
      Named("SongPosition", SongPosition),
      Named("Channels", Channels),
      Named("TempoIncrement", TempoIncrement),
      Named("TempoAccumulator", TempoAccumulator),
      Named("SubTickPhase", SubTickPhase),
      Named("MillisecondCounter", MillisecondCounter),
      Named("ChainCountdown", ChainCountdown),
      Named("PreviousTimerVector", PreviousTimerVector),
      Named("Pictures", Pictures),
      Named("CircleSine", CircleSine),
      Named("ZoomSine", ZoomSine),
      Named("VirtualScreen", VirtualScreen),
      Named("LastPositionPoll", LastPositionPoll),
      Named("PictureShow", PictureShow),
      Named("Tunnel", Tunnel),
  };
  return globals;
}

std::vector<std::vector<uint8_t>> Bytes() {
  std::vector<std::vector<uint8_t>> bytes;
  for (const Global& global : Globals()) {
    const auto* first = static_cast<const uint8_t*>(global.address);
    bytes.emplace_back(first, first + global.size);
  }
  return bytes;
}

// Taken before any test runs: the globals as the program starts with them.
const std::vector<std::vector<uint8_t>> kAtProgramStart = Bytes();

class SystemReset : public scene_test::SceneTest {};

TEST_F(SystemReset, LeavesNothingOfARunCutOffInTheTunnelBehind) {
  LoadSong(scene_test::kSlowScore);
  const auto pattern = [](int x, int y) { return static_cast<uint8_t>((x + y) % 64 + 16); };
  const uint16_t sizes[][2] = {{320, 200}, {60, 40},   {320, 64},  {320, 200}, {200, 100},
                               {100, 50},  {320, 160}, {320, 160}, {140, 75},  {16, 16}};
  for (uint8_t slot = 1; slot <= 10; ++slot)
    MakePicture(slot, sizes[slot - 1][0], sizes[slot - 1][1], pattern);
  BuildSineTable(CircleSine, 127);
  // Cut the run off half a second into the tunnel's frames, with everything in use.
  machine_->SetEventSink([this](platform::Picoseconds time, std::string_view fields) {
    if (fields.starts_with("wait\t13\t63\t"))
      machine_->SetTimeLimit(time + platform::kPicosecondsPerSecond / 2);
  });
  EXPECT_THROW(RunScenes(), platform::TimeLimitReached);

  const std::vector<std::vector<uint8_t>> before_reset = Bytes();
  for (const char* used : {"MusicPlaying", "Channels", "FrequencyTable", "Pictures", "VirtualScreen",
                           "LastPositionPoll", "PictureShow", "Tunnel"}) {
    size_t i = 0;
    while (std::strcmp(Globals()[i].name, used) != 0) ++i;
    EXPECT_NE(before_reset[i], kAtProgramStart[i]) << used << " was not in use when the run was cut off";
  }

  ResetSystemState();
  const std::vector<std::vector<uint8_t>> after_reset = Bytes();
  for (size_t i = 0; i < Globals().size(); ++i) {
    EXPECT_EQ(after_reset[i], kAtProgramStart[i]) << Globals()[i].name << " is not back at its start";
  }
}

}  // namespace
