// The effects other players play and this one passes over: which rows of the
// song use them, and the notes --info and the live header give.
#include "host/zwermplay/unplayed_effects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/host/zwermplay/run_zwermplay.h"
#include "tests/support/test_folder.h"

namespace zwermplay_test {
namespace {

// Pattern 0 is played twice but counted once; pattern 2 is in the order list
// beyond the song's length, so it is never played.
constexpr char kLoopingSong[] = R"(
order 0 1 0 2
songlength 3
instrument 1 "tone" wave=square length=64 loop=0,64
pattern 0
00 C-2 01 E60 | --- .. 810
08 --- .. E62 | --- .. E63
09 --- .. 800
10 --- .. EE0 | --- .. 7A4
11 --- .. EE2
pattern 1
00 --- .. 740
pattern 2
00 --- .. E61
)";

struct Found {
  std::string name;
  bool shortens;
  int rows;
};

TEST(UnplayedEffects, CountsTheRowsOfThePlayedPatternsThatUseEach) {
  const std::vector<uint8_t> module = Compile(kLoopingSong);
  zwermplay::ModuleInfo info;
  ASSERT_EQ(zwermplay::ReadModuleInfo(module, &info), "");
  std::vector<Found> found;
  for (const zwermplay::UnplayedEffect& e : zwermplay::FindUnplayedEffects(module, info)) {
    found.push_back({std::string(e.name), e.shortens, e.rows});
  }
  // E60 only marks where a loop starts and EE0 delays nothing: neither counts.
  // Two channels with a loop on one row make one row.
  const std::vector<Found> expected = {{"tremolo (7xy)", false, 2},
                                       {"panning (8xy)", false, 2},
                                       {"pattern loops (E6x)", true, 1},
                                       {"pattern delays (EEx)", true, 1}};
  ASSERT_EQ(found.size(), expected.size());
  for (size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].name, expected[i].name);
    EXPECT_EQ(found[i].shortens, expected[i].shortens) << found[i].name;
    EXPECT_EQ(found[i].rows, expected[i].rows) << found[i].name;
  }
}

TEST(UnplayedEffects, DescribesThoseThatShortenTheSongFirst) {
  using zwermplay::UnplayedEffect;
  struct Case {
    std::vector<UnplayedEffect> effects;
    std::vector<std::string> sentences;
  };
  const Case cases[] = {
      {{}, {}},
      {{{"pattern loops (E6x)", true, 12}},
       {"uses pattern loops (E6x) on 12 rows, which this player skips: it ends sooner than in other "
        "players"}},
      {{{"tremolo (7xy)", false, 1},
        {"panning (8xy)", false, 3},
        {"pattern delays (EEx)", true, 2},
        {"glissando (E3x)", false, 4}},
       {"uses pattern delays (EEx) on 2 rows, which this player skips: it ends sooner than in other players",
        "uses tremolo (7xy) on 1 row, panning (8xy) on 3 rows and glissando (E3x) on 4 rows, which this "
        "player ignores: it sounds different in other players"}},
  };
  for (const Case& c : cases) EXPECT_EQ(zwermplay::DescribeUnplayedEffects(c.effects), c.sentences);
}

TEST(UnplayedEffects, InfoNamesThem) {
  const test_support::TestFolder dir;
  const RunOutput run = RunWith({"--info", WriteModule(dir, "loops.mod", kLoopingSong)});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("\neffects    uses pattern loops (E6x) on 1 row and pattern delays (EEx) on 1 row, "
                         "which this player skips: it ends sooner than in other players\n"
                         "           uses tremolo (7xy) on 2 rows and panning (8xy) on 2 rows, which this "
                         "player ignores: it sounds different in other players\ninstruments\n"),
            std::string::npos)
      << run.out;
}

}  // namespace
}  // namespace zwermplay_test
