#pragma once
// The demo's terminal: the console text of the program (standard output and
// error, the screen cleared where the PC's was), the progress line of a run
// that goes as fast as it can, and the program's own reports, each on a line
// of its own after the console's text. One part, because all three share
// the terminal's lines.

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/terminal/progress_report.h"
#include "platform/console.h"
#include "platform/machine.h"

namespace host {

class DemoTerminal {
 public:
  DemoTerminal() : progress_(stderr) {}

  // Whether the progress line is shown at all (it is only on a terminal).
  void WantProgress(bool wanted) { progress_wanted_ = wanted && progress_.Enabled(); }

  // What the progress line counts towards: the scenes end at the song's last
  // cue, this long after the music starts; --max-seconds ends the run sooner.
  void SetRunLength(std::optional<double> music_seconds_to_end, std::optional<double> max_seconds) {
    music_seconds_to_end_ = music_seconds_to_end;
    max_seconds_ = max_seconds;
  }
  // The machine's console text comes here from now on; real time starts.
  void Attach(platform::Machine& machine);
  // At a host turn: the progress line, when it is due. written says what has
  // been written; it is asked only for a line that is drawn, not at every turn.
  void ShowProgress(const platform::Machine& machine, const std::function<std::string()>& written);
  // Ends the progress line where the run stands, still under the system's
  // scope, so that its last words are the song's own.
  void EndProgress(const platform::Machine& machine, const std::function<std::string()>& written);

  // A line for the user on standard error, after the console's own text,
  // which may have stopped mid-line ("Running..."); "zwermvonk: " is put before it.
  void Say(const std::string& line);
  // As Say, on a line of its own when the console's text ended mid-line.
  void SayOnFreshLine(const std::string& line);

  // The console text is an output too: why standard output could not take
  // it (a full disk or device), empty while it can. A closed pipe is not a
  // failure but a stop, which the stop signal brings.
  const std::string& ConsoleError() const { return console_error_; }

 private:
  void Write(const std::string& text);
  void WriteConsole(platform::ConsoleStream stream, std::string_view utf8, bool clear_screen);
  Progress CurrentProgress(const platform::Machine& machine, const std::string& outputs) const;

  ProgressReport progress_;
  bool progress_wanted_ = false;
  bool console_at_line_start_ = true;
  platform::Picoseconds last_console_text_ = 0;
  const platform::Machine* machine_ = nullptr;
  std::string console_error_;
  std::optional<double> music_seconds_to_end_;
  std::optional<double> max_seconds_;
  std::optional<double> music_start_;  // the virtual time the music was first seen playing
};

}  // namespace host
