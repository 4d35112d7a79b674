#include "host/run/demo_run.h"

#include <utility>

#include "demo/main_flow.h"
#include "platform/gf1.h"
#include "system/system_scope.h"

namespace host {
namespace {

// Thrown from the host's turn when the user stops the run or an output
// fails: it unwinds the program out of whatever it was doing, back to the run.
struct StopRequested {};
struct OutputFailed {};

}  // namespace

DemoRun::DemoRun(const RunSetup& setup) : setup_(setup), machine_(setup.profile) {}

std::optional<RunOutcome> DemoRun::CheckSong(const std::function<void(const std::string&)>& say) {
  if (!checked_) {
    checked_ = true;
    preflight_ = CheckBeforeRun(machine_.Profile(), [this](platform::Machine& machine) {
      if (setup_.prepare) setup_.prepare(machine);
    });
    for (const std::string& notice : preflight_.notices) say(notice);
    if (!preflight_.error.empty()) {
      say(preflight_.error);
      refused_ = RunOutcome{RunEnd::kRefused, kExitSongNeverMeetsTheScenes};
    }
  }
  return refused_;
}

RunOutcome DemoRun::Run(FrontEnd& front_end, RunOutputs* outputs) {
  if (std::optional<RunOutcome> refused = CheckSong([&](const std::string& line) { front_end.Say(line); }))
    return *refused;
  front_end_ = &front_end;
  outputs_ = outputs;
  if (setup_.prepare) setup_.prepare(machine_);
  if (setup_.time_limit) machine_.SetTimeLimit(*setup_.time_limit);
  // Frames are composed only to be shown or kept.
  machine_.Vga().SetComposing(front_end.ShowsFrames() || (outputs != nullptr && outputs->TakeFrames()));
  return Outcome(front_end.Drive([this] { return RunProgram(); }));
}

RunOutcome DemoRun::Outcome(RunEnd end) const {
  switch (end) {
    case RunEnd::kByItself:
      return {end, exit_code_};
    case RunEnd::kStopped:
      return {end, 0};
    case RunEnd::kTimeLimit:
      return {end, kExitTimeLimit};
    case RunEnd::kOutputFailed:
      return {end, kExitOutputFailed};
    case RunEnd::kRefused:
      break;
  }
  return {end, kExitSongNeverMeetsTheScenes};
}

// The program on the machine, to its end, then the last take of the outputs
// and, when it ended by itself, its closing screen.
RunEnd DemoRun::RunProgram() {
  SystemScope scope(machine_);
  front_end_->Begin(machine_);
  machine_.SetHostTurn([this](uint32_t) { Turn(); });
  RunEnd end = RunEnd::kByItself;
  try {
    exit_code_ = RunZwermvonk();
  } catch (const platform::ProgramExit& exit) {
    exit_code_ = exit.code;
  } catch (const platform::TimeLimitReached&) {
    end = RunEnd::kTimeLimit;
  } catch (const StopRequested&) {
    SilenceAfterStop(machine_);
    end = RunEnd::kStopped;
  } catch (const OutputFailed&) {
    SilenceAfterStop(machine_);
    end = RunEnd::kOutputFailed;
  }
  machine_.SetHostTurn(nullptr);
  // Whatever ended the run, the outputs get all of it; a stop cuts the
  // front end's sound and picture off.
  const bool cut_off = end == RunEnd::kStopped || end == RunEnd::kOutputFailed;
  TakeOutputs(!cut_off);
  if (!cut_off && newest_) front_end_->Present(std::move(newest_), machine_.Vga());
  if (end == RunEnd::kByItself && machine_.Vga().Composing()) {
    auto closing = std::make_unique<platform::Frame>(machine_.Vga().ScreenNow());
    if (outputs_ != nullptr) outputs_->TakeClosingScreen(*closing);
    front_end_->PresentClosing(std::move(closing));
  }
  front_end_->Ended(Outcome(end));
  return end;
}

// The host's turn: the outputs, then real time, then the front end and the user.
void DemoRun::Turn() {
  TakeOutputs(true);
  // A stop first: an output that failed meanwhile (an encoder ended for
  // being stuck) is still said when the outputs close.
  if (control_.StopRequested()) throw StopRequested{};
  if (outputs_ != nullptr && !outputs_->Error().empty()) throw OutputFailed{};
  front_end_->Pace(machine_.Now());
  if (newest_) front_end_->Present(std::move(newest_), machine_.Vga());
  front_end_->Poll(control_);
  if (control_.Paused() && !front_end_->HoldPaused(control_, machine_.Now())) throw StopRequested{};
  if (control_.StopRequested()) throw StopRequested{};
}

// The card's output, then the frames completed since the last turn, each to
// the outputs, the newest kept for the front end. Sound first: a sound device
// must not run dry while frames are written.
void DemoRun::TakeOutputs(bool play) {
  if (platform::Gf1* card = machine_.Gf1()) {
    card_audio_.Drain(*card, machine_.Now());
    const std::vector<int16_t>& sound = card_audio_.LastTaken();
    if (const size_t count = sound.size() / 2; count > 0) {
      if (outputs_ != nullptr) outputs_->TakeSound(sound.data(), count);
      if (play) front_end_->Play(sound.data(), count);
    }
  }
  platform::Vga& vga = machine_.Vga();
  while (FramePtr frame = vga.TakeFrame()) {
    if (outputs_ != nullptr) outputs_->TakeFrame(*frame);
    vga.GiveBack(std::move(newest_));
    newest_ = std::move(frame);
  }
}

}  // namespace host
