// The whole demo on the shipped data, headless and as fast as possible.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "demo/main_flow.h"
#include "platform/gf1.h"
#include "platform/machine.h"

namespace {

constexpr const char* kBinDir = ZV_BIN_DIR;
constexpr platform::Picoseconds kTimeLimit = 400 * platform::kPicosecondsPerSecond;

std::string ExpectedConsole() {
  const std::string rule = "  " + [] {
    std::string line;
    for (int i = 0; i < 76; ++i) line += "\u2550";
    return line;
  }();
  const std::string indent(15, ' ');
  return "Zwermvonk by Quillworks\n"
         "\n"
         "Resetting Gus...Ok\n"
         "Loading music...Done\n"
         "Loading graphics.Ready\n"
         "Running...\n"
         "\n" +
         rule + "\n" + indent + "Quillworks\n" + rule + "\n" + indent + "Code:  Xarvo\n" + indent +
         "GFX:   Pelmi, Dostra and Xarvo\n" + indent + "Music: Wendlo\n\n" + indent +
         "Released at VORTAKLUB '97\n";
}

uint64_t Fnv1a(uint64_t hash, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
  return hash;
}

struct DemoRun {
  int exit_code = -1;
  std::string console;
  std::vector<std::string> events;
  uint64_t frames = 0;
  uint64_t frame_hash = 0xcbf29ce484222325ull;
  uint64_t audio_frames = 0;
  uint64_t audio_hash = 0xcbf29ce484222325ull;
  uint64_t audio_frames_in_turns = 0;  // taken at host turns, before the end's last drain
  bool time_limit_reached = false;
};

struct RunSettings {
  platform::Picoseconds time_limit = kTimeLimit;
  bool compose_frames = true;
  // Called at the end of each host turn: a host that holds on to its turn (a pause).
  std::function<void(platform::Machine&)> hold;
};

// One run on a fresh machine inside this process, hashing every frame and all audio.
DemoRun RunInProcess(const RunSettings& settings = {}) {
  DemoRun run;
  ResetSystemState();
  platform::Machine machine;
  platform::MachineScope scope(machine);
  machine.Os().SetCurrentDirectory(kBinDir);
  machine.SetTimeLimit(settings.time_limit);
  std::vector<int16_t> audio;
  // What a host does at its turn: takes the frames and the audio.
  auto take_outputs = [&] {
    while (std::unique_ptr<platform::Frame> frame = machine.Video().TakeFrame()) {
      if (frame->graphics) {
        ++run.frames;
        run.frame_hash = Fnv1a(run.frame_hash, frame->rgb.data(), frame->rgb.size());
      }
      machine.Video().GiveBack(std::move(frame));
    }
    platform::Gf1* card = machine.Card();
    card->RenderUpTo(machine.Now());
    audio.clear();
    run.audio_frames += card->TakeOutput(audio);
    run.audio_hash = Fnv1a(run.audio_hash, audio.data(), audio.size() * sizeof(int16_t));
  };
  machine.Video().SetComposing(settings.compose_frames);
  machine.SetHostTurn([&](uint32_t) {
    take_outputs();
    run.audio_frames_in_turns = run.audio_frames;
    if (settings.hold) settings.hold(machine);
  });
  machine.SetEventSink([&](platform::Picoseconds time, std::string_view fields) {
    run.events.push_back(std::to_string(time) + "\t" + std::string(fields));
  });
  try {
    run.exit_code = RunZwermvonk();
  } catch (const platform::ProgramExit& exit) {
    run.exit_code = exit.code;
  } catch (const platform::TimeLimitReached&) {
    run.time_limit_reached = true;
  }
  take_outputs();
  run.console = machine.Terminal().Transcript();
  return run;
}

struct Wait {
  int target_order, target_row, order, row;
};

std::vector<Wait> WaitsIn(const std::vector<std::string>& lines) {
  std::vector<Wait> waits;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    std::string time, kind;
    std::getline(in, time, '\t');
    std::getline(in, kind, '\t');
    if (kind != "wait") continue;
    Wait w{};
    in >> w.target_order >> w.target_row >> w.order >> w.row;
    waits.push_back(w);
  }
  return waits;
}

TEST(EndToEnd, TwoRunsGiveTheSameFramesAudioAndEvents) {
  const DemoRun first = RunInProcess();
  const DemoRun second = RunInProcess();
  ASSERT_EQ(first.exit_code, 0) << first.console;
  EXPECT_GT(first.frames, 9000u);  // about 140 s at 70 Hz
  EXPECT_GT(first.audio_frames, 140u * 44100u);
  EXPECT_EQ(first.frames, second.frames);
  EXPECT_EQ(first.frame_hash, second.frame_hash);
  EXPECT_EQ(first.audio_frames, second.audio_frames);
  EXPECT_EQ(first.audio_hash, second.audio_hash);
  EXPECT_EQ(first.events, second.events);
}

TEST(EndToEnd, WithoutFramesTheTurnsStillCarryAllTheAudioToTheEndInTextMode) {
  const DemoRun run = RunInProcess({.compose_frames = false});
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.frames, 0u);
  EXPECT_GT(run.audio_frames, 146u * 44100u);
  // Nothing paced the audio but its own blocks, up to the credits in text mode.
  EXPECT_LT(run.audio_frames - run.audio_frames_in_turns, platform::Gf1::kOutputBlockFrames);
}

TEST(EndToEnd, HoldingTheTurnStopsTheClockAndChangesNoFrameAudioOrEvent) {
  // Into the opening, with the music playing.
  constexpr platform::Picoseconds kLimit = 8 * platform::kPicosecondsPerSecond;
  const DemoRun plain = RunInProcess({.time_limit = kLimit});
  int turns = 0;
  int holds = 0;
  const DemoRun paused = RunInProcess({.time_limit = kLimit, .hold = [&](platform::Machine& machine) {
                                         if (++turns % 64 != 0) return;
                                         const platform::Picoseconds before = machine.Now();
                                         std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                         if (machine.Now() == before) ++holds;
                                       }});
  ASSERT_TRUE(plain.time_limit_reached);
  ASSERT_TRUE(paused.time_limit_reached);
  EXPECT_GT(turns, 600);  // about 156 a second of virtual time
  EXPECT_EQ(holds, turns / 64) << "the clock moved during a hold";
  EXPECT_GT(plain.frames, 100u);
  EXPECT_EQ(paused.frames, plain.frames);
  EXPECT_EQ(paused.frame_hash, plain.frame_hash);
  EXPECT_EQ(paused.audio_frames, plain.audio_frames);
  EXPECT_EQ(paused.audio_hash, plain.audio_hash);
  EXPECT_EQ(paused.events, plain.events);
}

// The program itself, as a user starts it.
struct Process {
  int exit_code;
  std::string out;
};

Process RunZwermvonkProgram(const std::string& events_file, const std::string& wav_file) {
  const std::string command = "cd '" + std::string(kBinDir) +
                              "' && ./zwermvonk --headless --fast --max-seconds 400 --events '" +
                              events_file + "' --wav '" + wav_file + "'";
  Process result{-1, {}};
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
  const int status = pclose(pipe);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Frames in a sound file, -1 when it cannot be read.
int64_t SoundFrames(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return -1;
  sf_close(file);
  return info.frames;
}

TEST(EndToEnd, TheProgramPlaysFromTheLogToTheCreditsMeetingEveryCue) {
  const std::string stem =
      (std::filesystem::temp_directory_path() / ("zv_e2e_" + std::to_string(::getpid()))).string();
  const std::string events_file = stem + ".events";
  const std::string wav_file = stem + ".wav";
  const Process run = RunZwermvonkProgram(events_file, wav_file);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, ExpectedConsole());

  std::vector<std::string> lines;
  std::ifstream in(events_file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::filesystem::remove(events_file);
  const int64_t wav_frames = SoundFrames(wav_file);
  std::filesystem::remove(wav_file);

  // The sound reaches the end in text mode (the last event, then the credits),
  // though a headless run composes no frames.
  ASSERT_FALSE(lines.empty());
  const double last_event_ms = std::stod(lines.back().substr(0, lines.back().find('\t')));
  EXPECT_GE(static_cast<double>(wav_frames) / 44.1, last_event_ms);
  EXPECT_LT(static_cast<double>(wav_frames) / 44.1, last_event_ms + 100);

  // Modes and scenes in their order.
  std::vector<std::string> outline;
  for (const std::string& line : lines) {
    const std::string fields = line.substr(line.find('\t') + 1);
    if (fields.rfind("wait", 0) != 0) outline.push_back(fields);
  }
  EXPECT_EQ(outline, (std::vector<std::string>{"mode\t0x13", "scene\topening\tstart", "scene\topening\tend",
                                               "scene\tpicture-show\tstart", "scene\tpicture-show\tend",
                                               "scene\tzooms\tstart", "scene\tzooms\tend",
                                               "scene\ttunnel\tstart", "scene\ttunnel\tend", "mode\t0x03"}));

  // The twelve cues, each met in its own order (never slipped into a later one), in sequence.
  const std::vector<std::pair<int, int>> cues = {{2, 0},  {4, 63}, {5, 63},  {6, 63},  {7, 31},  {7, 63},
                                                 {8, 63}, {9, 63}, {11, 63}, {12, 47}, {13, 63}, {18, 63}};
  size_t next_cue = 0;
  for (const Wait& w : WaitsIn(lines)) {
    EXPECT_EQ(w.order, w.target_order) << "wait for (" << w.target_order << ", " << w.target_row
                                       << ") returned at (" << w.order << ", " << w.row << ")";
    EXPECT_GE(w.row, w.target_row);
    if (next_cue < cues.size() && w.target_order == cues[next_cue].first &&
        w.target_row == cues[next_cue].second) {
      ++next_cue;
    }
  }
  EXPECT_EQ(next_cue, cues.size()) << "cues met in order: " << next_cue;
}

}  // namespace
