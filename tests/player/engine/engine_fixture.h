#pragma once
// A fresh stand-in PC with the engine at its start state, and modules made
// from a few lines of score.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "player/engine/effects.h"
#include "player/engine/engine_state.h"
#include "player/engine/row.h"
#include "player/engine/voices.h"
#include "tests/player/machine_fixture.h"

namespace engine_test {

// The score's module bytes; fails the test on a score fault.
std::vector<uint8_t> CompileModule(std::string_view score);

class EngineFixture : public player_test::MachineFixture {
 protected:
  // Compiles and loads the score through the memory entry, with the card
  // initialised so FrequencyTable holds its values; StartMusic then plays it.
  void Load(std::string_view score);
  // FrequencyTable[p] = p, so a channel's Frequency reads as the period it sounds.
  static void UseIdentityFrequencies();

  // Advances the machine until exactly one more timer interrupt has been taken.
  void RunInterrupt();
  void RunInterrupts(int count) {
    for (int i = 0; i < count; ++i) RunInterrupt();
  }

 private:
  std::vector<uint8_t> module_;
};

}  // namespace engine_test
