// The live status line: what it shows at the common widths, and that it never
// reaches a terminal's last column, however narrow.
#include "host/zwermplay/status_line.h"

#include <gtest/gtest.h>

#include <string>

namespace zwermplay {
namespace {

// The tests start from this state and change single fields. Its levels cover a full bar, silence,
// about half and the smallest non-zero value.
StatusInfo Playing() {
  StatusInfo s;
  s.title = "kobaltje";
  s.order = 3;
  s.song_length = 19;
  s.row = 12;
  s.speed = 6;
  s.tempo = 125;
  s.elapsed_seconds = 23.17;
  s.total_seconds = 145.92;
  s.levels = {63, 0, 30, 1};
  return s;
}

TEST(StatusLine, ShowsWhatFitsAtEachWidth) {
  struct Case {
    int columns;
    std::string line;
  };
  // The limit is columns - 1: the line for 40 fills exactly 39. At 80 it takes 78, so the title
  // and its gap, 10 more, are dropped. Levels round up to whole cells: 30 of 63 over six cells is
  // 2.86 and draws three.
  const Case cases[] = {
      {40, " 3/19:12  6/125  0:23/2:25  ## .. #. #."},
      {60, "order  3/19  row 12  6/125  0:23.1 / 2:25.9  ## .. #. #."},
      {80, "order  3/19  row 12  speed  6  tempo 125  0:23.1 / 2:25.9  #### .... ##.. #..."},
      {120,
       "kobaltje  order  3/19  row 12  speed  6  tempo 125  0:23.1 / 2:25.9  ###### ...... ###... #....."},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatStatus(Playing(), c.columns), c.line) << c.columns;
}

TEST(StatusLine, PauseAndVolumeComeFirst) {
  StatusInfo s = Playing();
  s.paused = true;
  s.volume_percent = 80;
  // This line takes 36 characters; speed and tempo with their gap would make it 43, past the limit
  // of 39.
  EXPECT_EQ(FormatStatus(s, 40), "PAUSED   3/19:12  0:23/2:25  vol 80%");
  EXPECT_EQ(
      FormatStatus(s, 120),
      "kobaltje  PAUSED  order  3/19  row 12  speed  6  tempo 125  0:23.1 / 2:25.9  vol 80%  #####. ...... "
      "###... #.....");
}

// The bars show what is heard: nothing at 0 %, full scale at most.
TEST(StatusLine, TheBarsFollowTheVolume) {
  StatusInfo s = Playing();
  // At 50 % level 30 becomes 15, which is 1.43 of six cells and draws two. At 200 % it becomes 60
  // and fills the bar, while 63 stays at six cells.
  const struct {
    int volume_percent;
    std::string bars;
  } cases[] = {{0, "...... ...... ...... ......"},
               {50, "####.. ...... ##.... #....."},
               {200, "###### ...... ###### #....."}};
  for (const auto& c : cases) {
    s.volume_percent = c.volume_percent;
    const std::string line = FormatStatus(s, 120);
    EXPECT_TRUE(line.ends_with("  " + c.bars)) << c.volume_percent << ": " << line;
  }
}

TEST(StatusLine, AChannelLeftOutOfTheMixShowsDashes) {
  StatusInfo s = Playing();
  // Bit 0 is channel 1. Channel 2 is mixed but at level 0, so it keeps its dots.
  s.silenced = 0b1001;  // channels 1 and 4
  EXPECT_TRUE(FormatStatus(s, 120).ends_with("  ------ ...... ###... ------")) << FormatStatus(s, 120);
}

TEST(StatusLine, ALongTitleIsCutAndTheLineNeverWraps) {
  StatusInfo s = Playing();
  s.title = std::string(60, 'x');
  s.levels.assign(8, 40);
  const std::string at_120 = FormatStatus(s, 120);
  EXPECT_EQ(at_120.substr(0, 13), "xxxxxxxxxxx~ ") << at_120;
  for (int columns = 1; columns <= 200; ++columns) {
    for (bool paused : {false, true}) {
      s.paused = paused;
      const std::string line = FormatStatus(s, columns);
      // At width 1 the limit would be 0, so one character is allowed there.
      EXPECT_LE(static_cast<int>(line.size()), std::max(columns - 1, 1)) << columns << ": " << line;
    }
  }
}

TEST(StatusLine, TimesInMinutesAndHours) {
  EXPECT_EQ(FormatTime(145.92, 3), "2:25.920");
  EXPECT_EQ(FormatTime(145.99, 1), "2:25.9");  // cut, so the time never shows ahead of the music
  EXPECT_EQ(FormatTime(59.5, 0), "0:59");
  // 3723.4 is 3600 + 2 x 60 + 3.4; after an hour the minutes take two digits.
  EXPECT_EQ(FormatTime(3723.4, 1), "1:02:03.4");
  EXPECT_EQ(FormatTime(-1, 1), "0:00.0");
}

}  // namespace
}  // namespace zwermplay
