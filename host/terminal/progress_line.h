#pragma once
// One line on a terminal that tells how far long offline work has come,
// rewritten in place a few times a second. On anything but a terminal it
// shows nothing, so logs and pipes get no control characters.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace host {

// What the line says: where the song is, how much virtual time has passed,
// how that compares with the real time it took, and what has been written.
struct Progress {
  uint8_t order = 0;
  uint8_t row = 0;
  double virtual_seconds = 0;
  double real_seconds = 0;
  std::string outputs;                  // "1234 frames, 21.5 MB of video"
  std::optional<double> total_seconds;  // the virtual time the run will end at, when known
};

// "order 12 row 34 | 1:23.4 / 2:26.7 57 % | 9.5x real time | 1234 frames"
std::string ProgressText(const Progress& progress);

// "21.5 MB"
std::string ByteCount(uint64_t bytes);

class ProgressLine {
 public:
  // Shows on stream only when it is a terminal.
  explicit ProgressLine(std::FILE* stream);

  bool Enabled() const { return enabled_; }
  // Whether an update would be shown now: one a quarter of a second after
  // the last (or after the start), so callers put the text together only then.
  bool Due() const;
  // Rewrites the line, cut to the terminal's width so it never wraps.
  void Show(const std::string& text);
  bool Shown() const { return shown_; }
  // Takes the line off the screen, leaving the cursor where it began, so
  // other text can be written there; the next Show brings it back.
  void Clear();
  // Shows text one last time and ends the line, leaving it on the screen.
  void End(const std::string& text);

 private:
  std::FILE* stream_;
  bool enabled_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace host
