/*
 * Runs DetectGus on made-up DOS environments and checks the port and the presence flag it leaves
 * in GusPort and GusPresent. Both outlive a call, so the table test resets the player before each
 * case, while the second test sets a port beforehand to see that it survives a failed detection.
 */
#include "player/detect_gus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/entry_points.h"
#include "player/gus/gus.h"
#include "player/player.h"
#include "tests/player/machine_fixture.h"

namespace player_test {
namespace {

// The port is checked even where no card is expected: 0x220 there is what GusPort must still hold
// after the reset.
struct EnvironmentCase {
  const char* name;
  std::vector<std::string> entries;
  uint16_t port;
  bool present;
};

using DetectGusTest = MachineFixture;

TEST_F(DetectGusTest, ReadsThePortFromUltrasnd) {
  // The three characters after "=" must be digits 0 to 9 but are read as hexadecimal, so "240"
  // gives 0x240 and "2A0" counts as no card.
  const EnvironmentCase cases[] = {
      {"usual setting among others",
       {"PATH=C:\\DOS", "ULTRASND=220,1,1,11,7", "BLASTER=A220 I5"},
       0x220,
       true},
      {"another port", {"ULTRASND=240,1,1,11,7"}, 0x240, true},
      {"last variable of the block", {"COMSPEC=C:\\COMMAND.COM", "PROMPT=$P$G", "ULTRASND=260"}, 0x260, true},
      {"exactly three digits", {"ULTRASND=250"}, 0x250, true},
      {"decimal digits only, read as hexadecimal", {"ULTRASND=999"}, 0x999, true},
      {"after a name that merely starts alike", {"ULTRA=1", "ULTRASNDX=240", "ULTRASND=230"}, 0x230, true},
      {"the first of two", {"ULTRASND=210", "ULTRASND=240"}, 0x210, true},
      {"after a name longer than the buffer", {std::string(300, 'X') + "=1", "ULTRASND=270"}, 0x270, true},
      {"a name one letter longer", {"ULTRASNDX=240"}, 0x220, false},
      {"lower case", {"ultrasnd=240"}, 0x220, false},
      {"no such variable", {"PATH=C:\\", "TEMP=C:\\TMP"}, 0x220, false},
      {"empty environment", {}, 0x220, false},
      {"set to nothing", {"ULTRASND="}, 0x220, false},
      {"set to nothing, more follow", {"ULTRASND=", "X=240"}, 0x220, false},
      // Values that name no port are taken as no card.
      {"one character", {"ULTRASND=2"}, 0x220, false},
      {"two characters", {"ULTRASND=24"}, 0x220, false},
      {"hexadecimal letter", {"ULTRASND=2A0,1,1,11,7"}, 0x220, false},
      {"leading space", {"ULTRASND= 240"}, 0x220, false},
      {"comma among the three", {"ULTRASND=24,1"}, 0x220, false},
      // A name without "=" has no value; the next entry is not taken for one.
      {"name without a value", {"ULTRASND", "240=1"}, 0x220, false},
  };
  for (const EnvironmentCase& c : cases) {
    // A failed detection keeps the old port, so without the reset the ULTRASNDX=240 case would
    // still find 0x270 from the case before it.
    ResetPlayer();
    machine().Dos().SetEnvironment(c.entries);
    DetectGus();
    EXPECT_EQ(GusPort, c.port) << c.name;
    EXPECT_EQ(GusPresent, c.present) << c.name;
  }
}

// The variable is there, but its one-digit value counts as no card. 0x260 differs from the 0x220
// of the table, so falling back to that port would show.
TEST_F(DetectGusTest, AbsentVariableKeepsAPortSetBefore) {
  SetGusPort(0x260);
  machine().Dos().SetEnvironment({"ULTRASND=2"});
  DetectGus();
  EXPECT_EQ(GusPort, 0x260);
  EXPECT_FALSE(GusPresent);
}

}  // namespace
}  // namespace player_test
