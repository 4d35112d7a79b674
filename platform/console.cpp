/*
 * Turns program output into three parallel forms: raw bytes in a transcript, characters on the
 * attached screen, and UTF-8 for the sink. Write and ReportError record first, then show, then
 * call the sink, and they share the flag that decides whether a report needs a fresh line.
 */
#include "platform/console.h"

#include "platform/code_page.h"
#include "platform/text_screen.h"

namespace platform {
namespace {
constexpr int kTabColumns = 8;
}  // namespace

void Console::Show(std::string_view cp437) {
  if (screen_ == nullptr) return;
  for (const char ch : cp437) {
    if (ch == '\n') {
      screen_->Teletype('\r');
      screen_->Teletype('\n');
    } else if (ch == '\t') {
      // Runs at least once, so a tab at column 8 moves on to 16 instead of standing still.
      do {
        screen_->Teletype(' ');
      } while (screen_->CursorColumn() % kTabColumns != 0);
    } else {
      screen_->Teletype(static_cast<uint8_t>(ch));
    }
  }
}

void Console::Write(std::string_view cp437) {
  if (cp437.empty()) return;
  transcript_.append(cp437);
  cursor_after_text_ = cp437.back() != '\n';
  Show(cp437);
  if (sink_) sink_(ConsoleStream::kOutput, Cp437ToUtf8(cp437), false);
}

void Console::ReportError(std::string_view text) {
  std::string line;
  if (cursor_after_text_) line += '\n';
  line.append(text);
  line += '\n';
  error_transcript_ += line;
  cursor_after_text_ = false;
  Show(line);
  if (sink_) sink_(ConsoleStream::kError, Cp437ToUtf8(line), false);
}

void Console::ClearScreen() {
  cursor_after_text_ = false;
  if (sink_) sink_(ConsoleStream::kOutput, {}, true);
}

}  // namespace platform
