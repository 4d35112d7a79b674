#pragma once
// A stand-in PC in mode 13h with the card fitted, a test module loaded from a
// score, pictures made in the test, the event log collected, and a limit on
// virtual time so that a song that never reaches a position cannot hang.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/palette.h"
#include "platform/machine.h"
#include "port_watch.h"
#include "system/system_scope.h"
#include "tests/support/test_folder.h"

namespace scene_test {

// 20 orders of full 64-row patterns at one tick a row: 1.28 s an order.
extern const char* const kFullScore;
// The same at two ticks a row, 2.56 s an order: slow enough that the tunnel
// gets seconds of the song to itself.
extern const char* const kSlowScore;
// 40 orders of one row each (a break on row 0) at one tick a row: every
// order is reported as row 63 for its 20 ms, so each position the scenes
// wait for comes within 0.4 s.
extern const char* const kQuickScore;

std::vector<uint8_t> CompileOrFail(const char* score);

class SceneTest : public ::testing::Test {
 protected:
  explicit SceneTest(const platform::MachineProfile& profile = {});
  ~SceneTest() override;

  // Loads the score's module as the player's module (the interface's LoadModule).
  void LoadSong(const char* score);
  // A width x height picture in slot with pixel(x, y) and palette entry
  // colour(n), its block reserved from the machine's heap like the library's.
  void MakePicture(uint8_t slot, uint16_t width, uint16_t height,
                   const std::function<uint8_t(int, int)>& pixel,
                   const std::function<uint8_t(int)>& palette_byte = nullptr);
  // Puts the test's hook behind the player's timer handler, at once when the
  // music plays, else from the first host turn after a scene has started it.
  void WatchInterrupts(std::function<void()> hook);
  // Traces the VGA's and the timer's ports from now on into ports_, drained
  // at every timer interrupt (once watched) and at every logged event.
  void WatchPorts();
  // Takes in what the port trace holds now (for steps run without the music).
  void DrainPorts();
  // Runs the machine until the song is at or past (order, row) in the
  // lexicographic sense, polling once a millisecond.
  void PlayUntil(uint8_t order, uint8_t row);

  std::vector<std::string> EventsStartingWith(const std::string& prefix) const;
  // What the machine showed when an event was logged.
  struct EventMoment {
    platform::Picoseconds time;
    Palette dac;
    uint64_t blank_waits;     // of ports_, when watched
    size_t dac_entry_writes;  // of ports_, when watched
  };
  // The moment of the first event whose fields begin with prefix; fails the test when none.
  EventMoment MomentOf(const std::string& prefix) const;
  const uint8_t* Window() { return machine_->Vga().Window(); }
  const Palette& Dac() { return machine_->Vga().Dac(); }

  std::unique_ptr<platform::Machine> machine_;
  SystemScope scope_;
  std::vector<std::string> events_;
  std::vector<EventMoment> event_moments_;  // one per entry of events_
  std::unique_ptr<PortWatch> ports_;
  const test_support::TestFolder song_folder_;  // where LoadSong puts song.mod
};

}  // namespace scene_test
