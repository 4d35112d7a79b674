#include "host/web/web_session.h"

#include <memory>
#include <string_view>
#include <vector>

#include "demo/main_flow.h"
#include "host/web/page_bridge.h"
#include "platform/gf1.h"
#include "platform/machine.h"
#include "system/exit_codes.h"
#include "system/system_scope.h"

namespace host::web {
namespace {

// Thrown from the host's turn when the user ends the demo: it unwinds the
// program out of whatever it was doing, back to the session.
struct StopRequested {};

void WriteConsole(platform::ConsoleStream stream, std::string_view utf8, bool clear_screen) {
  zv_page_console(stream == platform::ConsoleStream::kError ? 1 : 0, utf8.data(), utf8.size(), clear_screen);
}

class Session {
 public:
  int Run(const char* data_folder, double max_seconds) {
    SystemScope scope(machine_);
    machine_.Dos().SetCurrentDirectory(data_folder);
    if (max_seconds > 0) {
      machine_.SetTimeLimit(
          static_cast<platform::Picoseconds>(max_seconds * platform::kPicosecondsPerSecond));
    }
    machine_.Console().SetSink(&WriteConsole);
    machine_.Vga().SetComposing(true);
    if (platform::Gf1* card = machine_.Gf1()) zv_page_begin(card->OutputRateHz());
    machine_.SetHostTurn([this](uint32_t) { Turn(); });

    int code = 0;
    bool ended_by_itself = false;
    bool stopped = false;
    try {
      code = RunZwermvonk();
      ended_by_itself = true;
    } catch (const platform::ProgramExit& exit) {
      code = exit.code;
      ended_by_itself = true;
    } catch (const platform::TimeLimitReached&) {
      code = kExitTimeLimit;
    } catch (const StopRequested&) {
      SilenceAfterStop(machine_);
      stopped = true;
    }
    machine_.SetHostTurn(nullptr);
    // A run that ends by itself lets its last sound be heard, and its closing
    // screen (the credits, which no retrace showed) stays on the page; a stop
    // cuts the sound off.
    if (!stopped) TakeOutputs();
    if (ended_by_itself) ShowClosingScreen();
    zv_page_end(code, stopped ? 1 : 0);
    return code;
  }

 private:
  // The host's turn: the outputs, then the page's pacing and the user.
  void Turn() {
    TakeOutputs();
    if (zv_page_pace(static_cast<double>(machine_.Now())) != 0) throw StopRequested{};
  }

  // The card's output, then the newest of the frames completed since the
  // last turn. The page reads that frame where it lies, so it is kept until
  // the next one replaces it.
  void TakeOutputs() {
    if (platform::Gf1* card = machine_.Gf1()) {
      card->RenderUpTo(machine_.Now());
      audio_.clear();
      if (const size_t count = card->TakeOutput(audio_); count > 0) zv_page_audio(audio_.data(), count);
    }
    platform::Vga& vga = machine_.Vga();
    bool fresh = false;
    while (std::unique_ptr<platform::Frame> frame = vga.TakeFrame()) {
      vga.GiveBack(std::move(newest_));
      newest_ = std::move(frame);
      fresh = true;
    }
    if (fresh) ShowNewest();
  }

  // The screen as it stands after the program's end.
  void ShowClosingScreen() {
    newest_ = std::make_unique<platform::Frame>(machine_.Vga().ScreenNow());
    ShowNewest();
  }

  // Hands the newest frame to the page, which reads it where it lies.
  void ShowNewest() {
    zv_page_frame(newest_->rgb.data(), newest_->width, newest_->height, static_cast<double>(newest_->number),
                  static_cast<double>(newest_->time), newest_->graphics ? 1 : 0);
  }

  platform::Machine machine_;
  std::vector<int16_t> audio_;
  std::unique_ptr<platform::Frame> newest_;
};

}  // namespace

int RunWebSession(const char* data_folder, double max_seconds) {
  Session session;
  return session.Run(data_folder, max_seconds);
}

}  // namespace host::web
