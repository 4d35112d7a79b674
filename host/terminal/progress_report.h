#pragma once
// The progress line of a long run, with what every program showing one keeps
// beside it: the real time since the run began and the words shown last, so
// that the line can end as it stood, and whether it ended last, so that a
// report after it needs no line break of its own.

#include <cstdio>
#include <optional>

#include "host/terminal/progress_line.h"

namespace host {

class ProgressReport {
 public:
  // Shows on stream only when it is a terminal.
  explicit ProgressReport(std::FILE* stream) : line_(stream) {}

  bool Enabled() const { return line_.Enabled(); }
  bool Due() const { return line_.Due(); }
  bool Shown() const { return line_.Shown(); }
  // Real time is counted from now.
  void Start();
  // progress's real time is filled in.
  void Show(Progress progress);
  // Takes the line off the screen until the next Show.
  void Clear() { line_.Clear(); }
  // Shows progress, or without it what was shown last, one last time and
  // ends the line, if one is shown.
  void End(std::optional<Progress> progress = std::nullopt);
  // Whether the line ended last: the cursor is at the start of a line.
  bool Ended() const { return ended_; }

 private:
  double RealSeconds() const;

  ProgressLine line_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::string last_;
  bool ended_ = false;
};

}  // namespace host
