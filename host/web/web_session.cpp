#include "host/web/web_session.h"

#include <memory>
#include <string>
#include <string_view>

#include "host/run/demo_run.h"
#include "host/web/page_bridge.h"
#include "platform/gf1.h"

namespace host::web {
namespace {

void WriteConsole(platform::ConsoleStream stream, std::string_view utf8, bool clear_screen) {
  zv_page_console(stream == platform::ConsoleStream::kError ? 1 : 0, utf8.data(), utf8.size(), clear_screen);
}

// The page: the console text, the frames and the card's output go to its
// script, which paces the machine at the host's turns and tells of a stop.
class PageFrontEnd : public FrontEnd {
 public:
  void Say(const std::string& line) override {
    const std::string text = "zwermvonk: " + line + "\n";
    zv_page_console(1, text.data(), text.size(), 0);
  }
  bool ShowsFrames() const override { return true; }
  void Begin(platform::Machine& machine) override {
    machine_ = &machine;
    machine.Console().SetSink(&WriteConsole);
    if (platform::Gf1* card = machine.Gf1()) zv_page_begin(card->OutputRateHz());
  }
  void Play(const int16_t* interleaved_stereo, size_t frames) override {
    zv_page_audio(interleaved_stereo, frames);
  }
  void Present(FramePtr frame, platform::Vga& vga) override {
    vga.GiveBack(std::move(newest_));
    Show(std::move(frame));
  }
  // The page's one call at the turn both paces (and holds a pause) and
  // brings the user's stop; it comes after the frame, which the page draws
  // while the machine waits.
  void Poll(RunControl& control) override {
    if (zv_page_pace(static_cast<double>(machine_->Now())) != 0) control.RequestStop();
  }
  // The closing screen (the credits, which no retrace showed) stays on the page.
  void PresentClosing(FramePtr frame) override { Show(std::move(frame)); }

 private:
  // The page reads the frame where it lies, so it is kept until the next
  // one replaces it, and until the page has ended.
  void Show(FramePtr frame) {
    newest_ = std::move(frame);
    zv_page_frame(newest_->rgb.data(), newest_->width, newest_->height, static_cast<double>(newest_->number),
                  static_cast<double>(newest_->time), newest_->graphics ? 1 : 0);
  }

  platform::Machine* machine_ = nullptr;
  FramePtr newest_;
};

}  // namespace

int RunWebSession(const char* data_folder, double max_seconds) {
  RunSetup setup;
  setup.prepare = [folder = std::string(data_folder)](platform::Machine& machine) {
    machine.Dos().SetCurrentDirectory(folder);
  };
  if (max_seconds > 0) {
    setup.time_limit = static_cast<platform::Picoseconds>(max_seconds * platform::kPicosecondsPerSecond);
  }
  DemoRun run(setup);
  PageFrontEnd page;
  const RunOutcome outcome = run.Run(page, nullptr);
  zv_page_end(outcome.exit_code, outcome.end == RunEnd::kStopped ? 1 : 0);
  return outcome.exit_code;
}

}  // namespace host::web
