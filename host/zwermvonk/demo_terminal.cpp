#include "host/zwermvonk/demo_terminal.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/common/song_time.h"
#include "host/files/printable_text.h"
#include "host/signals/stop_signal.h"
#include "player/player.h"

namespace host {
namespace {

// Counted on the machine's clock, so a slow host never breaks into the
// start-up log: its whole text comes within the first 0.7 s.
constexpr platform::Picoseconds kQuietConsoleBeforeProgress = platform::kPicosecondsPerSecond;

}  // namespace

void DemoTerminal::Attach(platform::Machine& machine) {
  machine_ = &machine;
  machine.Console().SetSink([this](platform::ConsoleStream stream, std::string_view utf8, bool clear_screen) {
    WriteConsole(stream, utf8, clear_screen);
  });
  progress_.Start();
}

void DemoTerminal::Say(const std::string& line) { Write("zwermvonk: " + line + "\n"); }

void DemoTerminal::SayOnFreshLine(const std::string& line) {
  Write(std::string(progress_.Ended() ? "" : "\n") + "zwermvonk: " + line + "\n");
}

void DemoTerminal::Write(const std::string& text) {
  std::fflush(stdout);
  // It may quote a file name or another library's words.
  std::fputs(PrintableLines(text).c_str(), stderr);
}

void DemoTerminal::WriteConsole(platform::ConsoleStream stream, std::string_view utf8, bool clear_screen) {
  // The progress line makes room on the terminal they share.
  progress_.Clear();
  if (clear_screen) {
    // As the mode change cleared the PC's screen; a pipe or file gets nothing for it.
    if (isatty(STDOUT_FILENO)) std::fputs("\x1b[2J\x1b[H", stdout);
    std::fflush(stdout);
    console_at_line_start_ = true;
    return;
  }
  if (utf8.empty()) return;
  std::FILE* out = stream == platform::ConsoleStream::kError ? stderr : stdout;
  if (out == stderr) std::fflush(stdout);
  std::fwrite(utf8.data(), 1, utf8.size(), out);
  // A closed pipe, or a stop that ended a write waiting for a stalled
  // reader, is a stop, seen at the next turn.
  if (std::fflush(out) != 0 && errno != EPIPE && !(errno == EINTR && StopRequested()) &&
      console_error_.empty() && out == stdout) {
    console_error_ = std::strerror(errno);
  }
  console_at_line_start_ = utf8.back() == '\n';
  if (machine_ != nullptr) last_console_text_ = machine_->Now();
}

Progress DemoTerminal::CurrentProgress(const platform::Machine& machine, const std::string& outputs) const {
  Progress progress;
  if (music_start_ && music_seconds_to_end_) progress.total_seconds = *music_start_ + *music_seconds_to_end_;
  if (max_seconds_)
    progress.total_seconds = std::min(progress.total_seconds.value_or(*max_seconds_), *max_seconds_);
  // Read free of cost: the turn must not move the machine's clock.
  const PlayerSnapshot player = ReadPlayerSnapshot();
  progress.order = player.order;
  progress.row = player.row;
  progress.virtual_seconds = static_cast<double>(machine.Now()) / platform::kPicosecondsPerSecond;
  progress.outputs = outputs;
  return progress;
}

void DemoTerminal::ShowProgress(const platform::Machine& machine,
                                const std::function<std::string()>& written) {
  // The player counts its interrupts since the music started.
  if (!music_start_ && MusicPlaying) {
    music_start_ = static_cast<double>(machine.Now()) / platform::kPicosecondsPerSecond -
                   InterruptSeconds(ReadPlayerSnapshot().interrupts);
  }
  if (!progress_wanted_ || !progress_.Due()) return;
  if (!console_at_line_start_ && isatty(STDOUT_FILENO)) {
    // The console's line is still open ("Loading music..."): the line
    // waits until it has been quiet a while, then goes below it.
    if (machine.Now() - last_console_text_ < kQuietConsoleBeforeProgress) return;
    std::fputs("\n", stdout);
    std::fflush(stdout);
    console_at_line_start_ = true;
  }
  progress_.Show(CurrentProgress(machine, written()));
}

void DemoTerminal::EndProgress(const platform::Machine& machine,
                               const std::function<std::string()>& written) {
  if (progress_.Shown()) progress_.End(CurrentProgress(machine, written()));
}

}  // namespace host
