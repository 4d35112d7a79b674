#pragma once
// The text console: what DOS and the text-mode screen show to a person.
//
// Programs write code page 437 bytes; the console keeps a transcript of them
// (for tests), hands UTF-8 text to the host's sink and writes them to the text
// screen as DOS does, through the video BIOS's teletype: a line end ('\n', as
// a DOS C runtime's text-mode output) becomes CR LF, and a tab spaces to the
// next multiple of 8 columns. It tracks whether the cursor stands after text
// on a line, so that an error report can begin on a fresh line.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

class TextScreen;

enum class ConsoleStream : uint8_t { kOutput, kError };

class Console {
 public:
  // Receives UTF-8 text for standard output or standard error, or a request to
  // clear the screen (stream kOutput, clear_screen true, empty text).
  using Sink = std::function<void(ConsoleStream stream, std::string_view utf8, bool clear_screen)>;

  void SetSink(Sink sink) { sink_ = std::move(sink); }
  // The screen the text is shown on (standard output and standard error alike).
  void AttachScreen(TextScreen* screen) { screen_ = screen; }

  // Writes code page 437 bytes to standard output and flushes them.
  void Write(std::string_view cp437);
  // Writes a one-line report to standard error, after a line end when the
  // cursor stands after text.
  void ReportError(std::string_view text);
  // The text screen was cleared by a mode change: the cursor is at the top left.
  void ClearScreen();

  // Everything written to standard output, as code page 437 bytes.
  const std::string& Transcript() const { return transcript_; }
  const std::string& ErrorTranscript() const { return error_transcript_; }

 private:
  void Show(std::string_view cp437);

  Sink sink_;
  TextScreen* screen_ = nullptr;
  std::string transcript_;
  std::string error_transcript_;
  bool cursor_after_text_ = false;
};

}  // namespace platform
