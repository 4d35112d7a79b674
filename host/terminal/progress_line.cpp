/*
 * Keeps one status line on a terminal, rewritten in place. Due tells when 250 ms have passed since
 * the last Show; Show itself does not check this. Clear wipes the line, while End leaves a last
 * text and moves below it. When the stream is no terminal, enabled_ is false, so shown_ stays
 * false and nothing is written.
 */
#include "host/terminal/progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

namespace host {
namespace {

constexpr std::chrono::milliseconds kInterval{250};
constexpr size_t kAssumedWidth = 80;

size_t TerminalWidth(std::FILE* stream) {
  winsize size{};
  if (ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return kAssumedWidth;
}

// "1:23.4"
std::string Time(double seconds) {
  const int minutes = static_cast<int>(seconds / 60);
  char text[32];
  // The seconds are padded to four characters: 65 gives minute 1 and 5.0 left, so "1:05.0".
  std::snprintf(text, sizeof text, "%d:%04.1f", minutes, seconds - minutes * 60);
  return text;
}

}  // namespace

std::string ProgressText(const Progress& progress) {
  std::string time = Time(progress.virtual_seconds);
  if (progress.total_seconds && *progress.total_seconds > 0) {
    // Never past the end, however the run's own end lands against its plan.
    const double done = std::min(progress.virtual_seconds / *progress.total_seconds, 1.0);
    char share[16];
    // The cast cuts off rather than rounds: 0.999 shows 99 %, and 100 % appears only at the
    // planned end.
    std::snprintf(share, sizeof share, " %d %%", static_cast<int>(done * 100));
    time += " / " + Time(*progress.total_seconds) + share;
  }
  // Before any real time has passed the speed is shown as 0, which avoids a division by zero.
  const double speed = progress.real_seconds > 0 ? progress.virtual_seconds / progress.real_seconds : 0;
  char text[128];
  std::snprintf(text, sizeof text, "order %3u row %2u | %s | %.1fx real time", progress.order, progress.row,
                time.c_str(), speed);
  std::string line = text;
  if (!progress.outputs.empty()) line += " | " + progress.outputs;
  return line;
}

std::string ByteCount(uint64_t bytes) {
  char text[32];
  if (bytes < 1000 * 1000) {
    std::snprintf(text, sizeof text, "%.0f kB", static_cast<double>(bytes) / 1000);
  } else {
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1000 * 1000));
  }
  return text;
}

ProgressLine::ProgressLine(std::FILE* stream)
    : stream_(stream), enabled_(isatty(fileno(stream)) != 0), last_(std::chrono::steady_clock::now()) {}

bool ProgressLine::Due() const { return enabled_ && std::chrono::steady_clock::now() - last_ >= kInterval; }

void ProgressLine::Show(const std::string& text) {
  if (!enabled_) return;
  last_ = std::chrono::steady_clock::now();
  // One column is left free: a line that fills the last one wraps on some terminals.
  const size_t width = TerminalWidth(stream_) - 1;
  // The carriage return goes back to the first column, and the escape sequence erases what a
  // longer earlier text left behind. At 80 columns, 79 characters of text remain.
  std::string line = "\r" + text.substr(0, width) + "\x1b[K";
  std::fputs(line.c_str(), stream_);
  std::fflush(stream_);
  shown_ = true;
}

void ProgressLine::Clear() {
  if (!shown_) return;
  std::fputs("\r\x1b[K", stream_);
  std::fflush(stream_);
  shown_ = false;
}

void ProgressLine::End(const std::string& text) {
  // A run that never showed a line gets no closing one either.
  if (!shown_) return;
  Show(text);
  std::fputs("\n", stream_);
  std::fflush(stream_);
  shown_ = false;
}

}  // namespace host
