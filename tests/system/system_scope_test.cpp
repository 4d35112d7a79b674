// The system's one reset brings back every global of every subsystem, even
// after a run that was cut off in the middle of a scene.
#include "system/system_scope.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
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

// A global of the system and whether it still equals the copy taken of it
// when the watch was set up.
struct Watched {
  const char* name;
  std::function<bool()> as_taken;
};
template <typename T>
Watched Watch(const char* name, const T& global) {
  return {name, [&global, taken = global] { return global == taken; }};
}

// Set up before any test runs: the globals as the program starts with them.
const std::vector<Watched> kGlobals = {
    Watch("GusPresent", GusPresent),
    Watch("ModuleLoaded", ModuleLoaded),
    Watch("MusicPlaying", MusicPlaying),
    Watch("ChannelCount", ChannelCount),
    Watch("MasterVolume", MasterVolume),
    Watch("InstrumentCount", InstrumentCount),
    Watch("SongLength", SongLength),
    Watch("RestartPosition", RestartPosition),
    Watch("OrderList", OrderList),
    Watch("PatternCount", PatternCount),
    Watch("PatternStore", PatternStore),
    Watch("PatternStoreBytes", PatternStoreBytes),
    Watch("InstrumentTable", InstrumentTable),
    Watch("LoadError", LoadError),
    Watch("DramNext", DramNext),
    Watch("GusPort", GusPort),
    Watch("FrequencyTable", FrequencyTable),
    Watch("SongPosition", SongPosition),
    Watch("Channels", Channels),
    Watch("TempoIncrement", TempoIncrement),
    Watch("TempoAccumulator", TempoAccumulator),
    Watch("SubTickPhase", SubTickPhase),
    Watch("MillisecondCounter", MillisecondCounter),
    Watch("ChainCountdown", ChainCountdown),
    Watch("PreviousTimerVector", PreviousTimerVector),
    Watch("Pictures", Pictures),
    Watch("CircleSine", CircleSine),
    Watch("ZoomSine", ZoomSine),
    Watch("VirtualScreen", VirtualScreen),
    Watch("LastPositionPoll", LastPositionPoll),
    Watch("PictureShow", PictureShow),
    Watch("Tunnel", Tunnel),
};

bool AsTaken(const char* name) {
  for (const Watched& global : kGlobals) {
    if (std::strcmp(global.name, name) == 0) return global.as_taken();
  }
  ADD_FAILURE() << name << " is not watched";
  return true;
}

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

  for (const char* used : {"MusicPlaying", "Channels", "FrequencyTable", "Pictures", "VirtualScreen",
                           "LastPositionPoll", "PictureShow", "Tunnel"}) {
    EXPECT_FALSE(AsTaken(used)) << used << " was not in use when the run was cut off";
  }

  ResetSystemState();
  for (const Watched& global : kGlobals)
    EXPECT_TRUE(global.as_taken()) << global.name << " is not back at its start";
}

}  // namespace
