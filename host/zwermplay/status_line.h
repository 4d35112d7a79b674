#pragma once
// The line zwermplay shows while it plays, fitted to the terminal's width.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zwermplay {

struct StatusInfo {
  std::string title;  // printable
  int order = 0;
  int song_length = 1;
  int row = 0;
  int speed = 6;    // ticks per row
  int tempo = 125;  // beats per minute
  double elapsed_seconds = 0;
  std::optional<double> total_seconds;
  std::vector<int> levels;  // 0..63 per channel, shown through the volume
  uint32_t silenced = 0;    // bit k: channel k + 1 is left out of the mix (its bar shows '-')
  bool paused = false;
  int volume_percent = 100;
};

// At most columns - 1 characters, so the line never wraps (a terminal may
// move to the next line once the last column is written). What matters most
// is kept when the line is narrow: "PAUSED" while paused, the position and
// the time first, then the volume (when it is not 100%), the level bars, the
// speed and tempo, the longer wordings, and then in turn the title (cut
// short) and wider bars.
std::string FormatStatus(const StatusInfo& status, int columns);

// "2:25.9", or "1:02:03.4" from an hour on; decimals 0, 1 or 3 (cut, not rounded).
std::string FormatTime(double seconds, int decimals);

}  // namespace zwermplay
