// The one run every front end goes through, with fake front ends: the page's
// kind (frames shown, no files) and the desktop's (files written) end the
// same way for the program's end, a stop and the time limit.
#include "host/run/demo_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_files.h"
#include "tests/support/test_folder.h"
#include "tools/composer/composer.h"

namespace {

using host::RunEnd;
using host::RunOutcome;
using platform::kPicosecondsPerSecond;
using platform::Picoseconds;

constexpr const char* kBinDir = ZV_BIN_DIR;

// What a front end was given and asked, and what it asked for.
class FakeFrontEnd : public host::FrontEnd {
 public:
  FakeFrontEnd(bool shows_frames, std::optional<Picoseconds> stop_at)
      : shows_frames_(shows_frames), stop_at_(stop_at) {}

  void Say(const std::string& line) override { said.push_back(line); }
  bool ShowsFrames() const override { return shows_frames_; }
  // Keeps a pointer to the run's machine, which Poll reads the clock from. A fake with a stop time
  // needs this call before its first Poll, as machine_ is null until then.
  void Begin(platform::Machine& machine) override {
    machine_ = &machine;
    ++begun;
  }
  void Play(const int16_t* /*interleaved_stereo*/, size_t frames) override {
    played_frames += frames;
    // Counts calls, not frames: a single block played after the stop is enough to fail the test.
    if (stop_asked) ++played_after_stop;
  }
  // The frame is owned by whoever holds the pointer, so it is moved back to the Vga once it has
  // been counted.
  void Present(host::FramePtr frame, platform::Vga& vga) override {
    ++presented;
    vga.GiveBack(std::move(frame));
  }
  void Poll(host::RunControl& control) override {
    // stop_at_ is tested first, so a fake without a stop time never touches machine_. stop_asked
    // limits the request to one, though the clock stays past the stop time for every later Poll.
    if (stop_at_ && machine_->Now() >= *stop_at_ && !stop_asked) {
      stop_asked = true;
      control.RequestStop();
    }
  }
  void PresentClosing(host::FramePtr /*frame*/) override { ++closing_screens; }
  void Ended(const RunOutcome& outcome) override { ended = outcome; }

  std::vector<std::string> said;
  int begun = 0;
  uint64_t played_frames = 0;
  int played_after_stop = 0;
  int presented = 0;
  int closing_screens = 0;
  bool stop_asked = false;
  // Empty until Ended is called, which tells a front end that was never told apart from one told
  // the wrong outcome.
  std::optional<RunOutcome> ended;

 private:
  bool shows_frames_;
  std::optional<Picoseconds> stop_at_;
  platform::Machine* machine_ = nullptr;
};

// Files, as the desktop writes them; one may fail after some frames.
class FakeOutputs : public host::RunOutputs {
 public:
  explicit FakeOutputs(std::optional<uint64_t> fail_after_frames) : fail_after_frames_(fail_after_frames) {}
  bool TakeFrames() const override { return true; }
  void TakeSound(const int16_t* /*interleaved_stereo*/, size_t frames) override { sound_frames += frames; }
  void TakeFrame(const platform::Frame& /*frame*/) override { ++frames; }
  void TakeClosingScreen(const platform::Frame& /*frame*/) override { ++closing_screens; }
  // Worked out from the frame count at each call, with an empty string meaning no failure. With a
  // limit of 100 it is empty after 99 frames and gives the message from the 100th on.
  std::string Error() const override {
    return fail_after_frames_ && frames >= *fail_after_frames_ ? "the disk is full" : "";
  }

  uint64_t sound_frames = 0;
  uint64_t frames = 0;
  int closing_screens = 0;

 private:
  std::optional<uint64_t> fail_after_frames_;
};

host::RunSetup SetupIn(const std::string& folder, Picoseconds time_limit) {
  host::RunSetup setup;
  // The folder is captured by value because the lambda is kept in the setup and is called after
  // this function has returned.
  setup.prepare = [folder](platform::Machine& machine) { machine.Dos().SetCurrentDirectory(folder); };
  setup.time_limit = time_limit;
  return setup;
}

enum class Kind { kPage, kDesktop };

struct EndCase {
  const char* name;
  Picoseconds time_limit;
  std::optional<Picoseconds> stop_at;
  std::optional<uint64_t> fail_after_frames;  // the desktop's files only
  RunOutcome expected;
};

TEST(DemoRun, ThePageAndTheDesktopEndTheSameWay) {
  // The 400 s limit must lie beyond the demo's own end, or the first case would end as kTimeLimit.
  // The stop at 5 s and the limit of 3 s have to fall before that end for the same reason.
  const EndCase cases[] = {
      {"the program's end", 400 * kPicosecondsPerSecond, std::nullopt, std::nullopt, {RunEnd::kByItself, 0}},
      {"a stop", 400 * kPicosecondsPerSecond, 5 * kPicosecondsPerSecond, std::nullopt, {RunEnd::kStopped, 0}},
      {"the time limit",
       3 * kPicosecondsPerSecond,
       std::nullopt,
       std::nullopt,
       {RunEnd::kTimeLimit, kExitTimeLimit}},
      {"a failed output",
       400 * kPicosecondsPerSecond,
       std::nullopt,
       100,
       {RunEnd::kOutputFailed, host::kExitOutputFailed}},
  };
  for (const EndCase& c : cases) {
    for (const Kind kind : {Kind::kPage, Kind::kDesktop}) {
      if (c.fail_after_frames && kind == Kind::kPage) continue;  // the page writes no files
      const std::string name = std::string(c.name) + (kind == Kind::kPage ? ", the page" : ", the desktop");
      // The run and both fakes are made anew for each pass, so every count below starts at zero
      // and belongs to one case and one kind.
      host::DemoRun run(SetupIn(kBinDir, c.time_limit));
      FakeFrontEnd front_end(kind == Kind::kPage, c.stop_at);
      FakeOutputs outputs(c.fail_after_frames);
      const RunOutcome outcome = run.Run(front_end, kind == Kind::kDesktop ? &outputs : nullptr);

      EXPECT_EQ(outcome, c.expected) << name;
      // An assertion rather than an expectation, since the next line dereferences the optional.
      ASSERT_TRUE(front_end.ended) << name;
      EXPECT_EQ(*front_end.ended, c.expected) << name << ": the front end was told otherwise";
      EXPECT_EQ(front_end.begun, 1) << name;
      // The streamed text is evaluated only when the check fails, so front() is never called on an
      // empty vector.
      EXPECT_TRUE(front_end.said.empty()) << name << ": " << front_end.said.front();
      EXPECT_GT(front_end.played_frames, 0u) << name;
      // A stop cuts the sound off at once; the files still get all of it.
      EXPECT_EQ(front_end.played_after_stop, 0) << name;
      // Only a program that ends by itself leaves a closing screen. A stop, the time limit and a
      // failed output must show none and write none.
      const bool by_itself = c.expected.end == RunEnd::kByItself;
      EXPECT_EQ(front_end.closing_screens, by_itself ? 1 : 0) << name;
      if (kind == Kind::kPage) {
        EXPECT_GT(front_end.presented, 0) << name;
      } else {
        EXPECT_EQ(outputs.closing_screens, by_itself ? 1 : 0) << name;
        EXPECT_GE(outputs.sound_frames, front_end.played_frames) << name;
        if (c.fail_after_frames) {
          // Exact equality shows that the run looks at Error() after each frame: with a limit of
          // 100, a 101st frame would mean it went on writing after the failure.
          EXPECT_EQ(outputs.frames, *c.fail_after_frames) << name;
        }
      }
    }
  }
}

// A song that never meets the scenes: the run does not start, in either kind.
TEST(DemoRun, ASongThatNeverMeetsTheScenesIsRefusedBeforeTheRun) {
  const test_support::TestFolder folder;
  // Ten orders, 0 to 9, all play pattern 0, so the song compiles but has no order 11 for the
  // scenes to wait for.
  const composer::CompileResult song =
      composer::CompileScore("order 0 0 0 0 0 0 0 0 0 0\npattern 0\n", "test.score");
  ASSERT_TRUE(song.ok()) << song.error;
  test_support::WriteBytes(folder / "kobaltje.mod", song.module);
  // The graphics are the demo's real ones, which leaves the song as the only cause for a refusal.
  std::filesystem::copy_file(std::filesystem::path(kBinDir) / "kobaltje.gfx", folder / "kobaltje.gfx");

  for (const Kind kind : {Kind::kPage, Kind::kDesktop}) {
    host::DemoRun run(SetupIn(folder.path().string(), 400 * kPicosecondsPerSecond));
    FakeFrontEnd front_end(kind == Kind::kPage, std::nullopt);
    FakeOutputs outputs(std::nullopt);
    const RunOutcome outcome = run.Run(front_end, kind == Kind::kDesktop ? &outputs : nullptr);
    EXPECT_EQ(outcome, (RunOutcome{RunEnd::kRefused, host::kExitSongNeverMeetsTheScenes}));
    ASSERT_EQ(front_end.said.size(), 1u);
    EXPECT_NE(front_end.said[0].find("the song never reaches order 11 row 63"), std::string::npos)
        << front_end.said[0];
    // A refused run speaks through Say alone: Begin is not called, so a front end gets no machine
    // to show or play.
    EXPECT_EQ(front_end.begun, 0);
    EXPECT_EQ(outputs.frames + outputs.sound_frames, 0u);
  }
}

// A pause asked for on another thread is heard at once, before the machine's
// turn holds; the held turn moves no clock, and the run goes on to its end.
TEST(DemoRun, APauseSilencesTheSoundBeforeTheTurnHolds) {
  class PausingFrontEnd : public FakeFrontEnd {
   public:
    PausingFrontEnd() : FakeFrontEnd(true, std::nullopt) {}
    void Poll(host::RunControl& control) override {
      // The first Poll at or after 2 s of machine time makes the one pause. Without paused_once_
      // each later Poll would pause again and the log would grow.
      if (paused_once_ || machine_now_() < 2 * kPicosecondsPerSecond) return;
      paused_once_ = true;
      control.SetSilencer([this](bool paused) { log.push_back(paused ? "silent" : "heard"); });
      std::thread pauser([&control] { control.TogglePause(); });
      // Joining here completes the toggle before Poll returns, so "silent" is in the log before
      // the run can call HoldPaused. The joins also keep two threads from writing to the log at
      // once.
      pauser.join();
    }
    bool HoldPaused(host::RunControl& control, Picoseconds now) override {
      log.push_back("hold");
      // The hold blocks this thread, so the resume has to come from another. It may arrive before
      // or after HoldWhilePaused begins to wait, and the hold has to end in both orders.
      std::thread resumer([&control] { control.TogglePause(); });
      const bool resumed = control.HoldWhilePaused();
      resumer.join();
      EXPECT_EQ(machine_now_(), now) << "the clock moved during the hold";
      return resumed;
    }
    void Begin(platform::Machine& machine) override {
      // The base class still has to count the call and keep its own pointer. That pointer is
      // private, so the clock is captured again here, and Poll and HoldPaused may not run before
      // it is set.
      FakeFrontEnd::Begin(machine);
      machine_now_ = [&machine] { return machine.Now(); };
    }
    std::vector<std::string> log;

   private:
    std::function<Picoseconds()> machine_now_;
    bool paused_once_ = false;
  };

  // The limit of 3 s leaves a second of machine time after the pause at 2 s, so reaching
  // kTimeLimit proves that the run went on after the hold.
  host::DemoRun run(SetupIn(kBinDir, 3 * kPicosecondsPerSecond));
  PausingFrontEnd front_end;
  EXPECT_EQ(run.Run(front_end, nullptr), (RunOutcome{RunEnd::kTimeLimit, kExitTimeLimit}));
  EXPECT_EQ(front_end.log, (std::vector<std::string>{"silent", "hold", "heard"}));
}

}  // namespace
