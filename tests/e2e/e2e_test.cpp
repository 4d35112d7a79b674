// The whole demo on the shipped data, headless and as fast as possible.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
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
};

// One run on a fresh machine inside this process, hashing every frame and all audio.
DemoRun RunInProcess() {
  DemoRun run;
  ResetSystemState();
  platform::Machine machine;
  platform::MachineScope scope(machine);
  machine.Os().SetCurrentDirectory(kBinDir);
  machine.SetTimeLimit(kTimeLimit);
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
  machine.Video().SetComposing(true);
  machine.SetHostTurn([&](uint32_t) { take_outputs(); });
  machine.SetEventSink([&](platform::Picoseconds time, std::string_view fields) {
    run.events.push_back(std::to_string(time) + "\t" + std::string(fields));
  });
  try {
    run.exit_code = RunZwermvonk();
  } catch (const platform::ProgramExit& exit) {
    run.exit_code = exit.code;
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

// The program itself, as a user starts it.
struct Process {
  int exit_code;
  std::string out;
};

Process RunZwermvonkProgram(const std::string& events_file) {
  const std::string command = "cd '" + std::string(kBinDir) +
                              "' && ./zwermvonk --headless --fast --max-seconds 400 --events '" +
                              events_file + "'";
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

TEST(EndToEnd, TheProgramPlaysFromTheLogToTheCreditsMeetingEveryCue) {
  const std::string events_file =
      (std::filesystem::temp_directory_path() / ("zv_e2e_events_" + std::to_string(::getpid()))).string();
  const Process run = RunZwermvonkProgram(events_file);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, ExpectedConsole());

  std::vector<std::string> lines;
  std::ifstream in(events_file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::filesystem::remove(events_file);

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
