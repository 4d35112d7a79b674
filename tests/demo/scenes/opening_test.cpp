// The opening: what it leaves on the screen and in the DAC, and its waits.
#include "demo/scenes.h"
#include "gfx/picture.h"
#include "player/player.h"
#include "scene_fixture.h"

namespace scene_test {
namespace {

uint8_t Title(int x, int y) { return static_cast<uint8_t>(1 + (x * 7 + y * 3) % 250); }
uint8_t Second(int x, int y) { return static_cast<uint8_t>(200 + (x + y) % 50); }

class OpeningTest : public SceneTest {
 protected:
  OpeningTest() {
    LoadSong(kFullScore);
    MakePicture(1, 320, 200, Title);
    MakePicture(2, 60, 40, Second, [](int k) { return static_cast<uint8_t>(63 - k % 64); });
  }
};

TEST_F(OpeningTest, EndsWithTheTitleAtFullSizeAndPictureTwoOverIt) {
  OpeningScene();
  EXPECT_TRUE(MusicPlaying);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool second = x >= 228 && x < 288 && y >= 63 && y < 103;
      ASSERT_EQ(Window()[y * 320 + x], second ? Second(x - 228, y - 63) : Title(x, y)) << x << "," << y;
    }
  }
  // The DAC holds picture 1's colours; 20..23 one of the two flash looks.
  for (int k = 0; k < 768; ++k) {
    if (k >= 60 && k < 72) continue;
    ASSERT_EQ(Dac()[k], Pictures[1].Palette[k]) << k;
  }
  const bool uniform = Dac()[60] == Pictures[1].Palette[54] && Dac()[63] == Pictures[1].Palette[54];
  const bool graded = Dac()[60] == Pictures[1].Palette[48] && Dac()[69] == Pictures[1].Palette[57];
  EXPECT_TRUE(uniform || graded);
  EXPECT_EQ(EventsStartingWith("scene\topening\tstart").size(), 1u);
  EXPECT_EQ(EventsStartingWith("mode").size(), 1u) << "the fixture's own mode change only";
  events_.erase(events_.begin());
  EXPECT_EQ(events_,
            (std::vector<std::string>{"scene\topening\tstart", "wait\t2\t0\t2\t0", "wait\t4\t63\t4\t63",
                                      "wait\t5\t63\t5\t63", "scene\topening\tend"}));
}

TEST_F(OpeningTest, HalfSizeTitleFadesInFromBlack) {
  // Stop the scene at the first position wait: the fade and the half-size
  // picture are done by then.
  machine_->SetEventSink([](platform::Picoseconds, std::string_view fields) {
    if (fields.rfind("wait", 0) == 0) throw std::string(fields);
  });
  EXPECT_THROW(OpeningScene(), std::string);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool inside = x >= 80 && x < 240 && y >= 50 && y < 150;
      ASSERT_EQ(Window()[y * 320 + x], inside ? Title(2 * (x - 80), 2 * (y - 50)) : 0) << x << "," << y;
    }
  }
  for (int k = 0; k < 768; ++k) {
    if (k >= 60 && k < 72) continue;
    ASSERT_EQ(Dac()[k], Pictures[1].Palette[k]) << k;
  }
}
}  // namespace
}  // namespace scene_test
