// The whole demo on the shipped data, headless and as fast as possible.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "demo/song_cues.h"
#include "demo_record.h"
#include "platform/gf1.h"
#include "platform/machine.h"
#include "platform/text_frame.h"
#include "tests/platform/text_cells.h"
#include "tests/support/program_run.h"
#include "tests/support/test_files.h"
#include "tests/support/test_folder.h"

namespace {

constexpr const char* kBinDir = ZV_BIN_DIR;
constexpr const char* kGoldenRecord = ZV_GOLDEN_RECORD;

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

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> GoldenLines() {
  return Lines(e2e::WithoutComments(test_support::ReadText(kGoldenRecord)));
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

// A record holds every event with its time and frame, and the hashes of all
// frames and all audio: two records alike are two runs alike.
TEST(EndToEnd, TwoRunsGiveTheSameFramesAudioAndEvents) {
  const e2e::DemoRecord first = e2e::RecordDemoRun(kBinDir);
  const e2e::DemoRecord second = e2e::RecordDemoRun(kBinDir);
  ASSERT_EQ(first.exit_code, 0) << first.console;
  EXPECT_GT(first.frames, 9000u);  // about 140 s at 70 Hz
  EXPECT_GT(first.audio_frames, 140u * 44100u);
  EXPECT_EQ(Lines(first.lines), Lines(second.lines));
  EXPECT_EQ(first.console, second.console);
}

// The known-good run. After an intended change, tests/golden/regenerate.sh
// makes it anew (and the contact sheet from the same run).
TEST(EndToEnd, ARunMatchesTheGoldenRecordExactly) {
  const std::vector<std::string> golden = GoldenLines();
  ASSERT_FALSE(golden.empty()) << "no record at " << kGoldenRecord;
  const std::vector<std::string> lines = Lines(e2e::RecordDemoRun(kBinDir).lines);
  for (size_t i = 0; i < std::min(lines.size(), golden.size()); ++i)
    ASSERT_EQ(lines[i], golden[i]) << "line " << i + 1 << " of the record (comments left out)";
  EXPECT_EQ(lines.size(), golden.size());
}

TEST(EndToEnd, WithoutFramesTheTurnsStillCarryAllTheAudioToTheEndInTextMode) {
  const e2e::DemoRecord run = e2e::RecordDemoRun(kBinDir, {.compose_frames = false});
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.frames, 0u);
  EXPECT_GT(run.audio_frames, 146u * 44100u);
  // Nothing paced the audio but its own blocks, up to the credits in text mode.
  EXPECT_LT(run.audio_frames - run.audio_frames_in_turns, platform::Gf1::kOutputBlockFrames);
}

TEST(EndToEnd, HoldingTheTurnStopsTheClockAndChangesNoFrameAudioOrEvent) {
  // Into the opening, with the music playing.
  constexpr platform::Picoseconds kLimit = 8 * platform::kPicosecondsPerSecond;
  const e2e::DemoRecord plain = e2e::RecordDemoRun(kBinDir, {.time_limit = kLimit});
  int turns = 0;
  int holds = 0;
  const e2e::DemoRecord paused =
      e2e::RecordDemoRun(kBinDir, {.time_limit = kLimit, .hold = [&](platform::Machine& machine) {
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
  EXPECT_EQ(paused.audio_frames, plain.audio_frames);
  // The events with their times and frames, and the hashes of all frames and audio.
  EXPECT_EQ(Lines(paused.lines), Lines(plain.lines));
}

// The text screen as a person sees it: the start-up log just before the graphics, and the credits the
// program leaves behind.
TEST(EndToEnd, TheScreenShowsTheStartUpLogAndTheCredits) {
  using text_cells::DotsIn;
  using text_cells::Glyph;
  using text_cells::kLightGrey;
  platform::Frame log;  // the last text frame before the graphics
  bool graphics_seen = false;
  const e2e::DemoRecord run = e2e::RecordDemoRun(kBinDir, {.on_frame = [&](const platform::Frame& frame) {
                                                   graphics_seen |= frame.graphics;
                                                   if (!graphics_seen) log = frame;
                                                 }});
  ASSERT_EQ(run.exit_code, 0);
  // The cursor's two lines, shown as its blink phase in that frame says.
  auto cursor = [](const platform::Frame& frame) {
    const uint64_t frame_index = platform::Vga::LineAt(frame.time) / platform::kLinesPerFrame;
    return platform::TextBlinkAt(frame_index).cursor_shown ? text_cells::LitLines({13, 14})
                                                           : text_cells::CellDots{};
  };

  ASSERT_FALSE(log.graphics);
  ASSERT_EQ(log.width, platform::kTextFrameWidth);
  EXPECT_EQ(DotsIn(log, 0, 0, kLightGrey), Glyph('Z'));
  EXPECT_EQ(DotsIn(log, 2, 16, kLightGrey), Glyph('O'));  // "Resetting Gus...Ok"
  EXPECT_EQ(DotsIn(log, 4, 16, kLightGrey), Glyph('.'));  // "Loading graphics.Ready"
  EXPECT_EQ(DotsIn(log, 4, 17, kLightGrey), Glyph('R'));
  EXPECT_EQ(DotsIn(log, 5, 9, kLightGrey), Glyph('.'));  // "Running..."
  EXPECT_EQ(DotsIn(log, 5, 10, kLightGrey), cursor(log));
  EXPECT_EQ(DotsIn(log, 6, 0, kLightGrey), text_cells::CellDots{});

  const platform::Frame& credits = run.closing_screen;
  ASSERT_FALSE(credits.graphics);
  for (int column = 0; column < platform::kTextColumns; ++column) {
    EXPECT_EQ(DotsIn(credits, 0, column, kLightGrey), text_cells::CellDots{}) << column;
  }
  // Both rules join into two unbroken lines from the third column to the 78th.
  for (int row : {2, 4}) {
    for (int line = 0; line < platform::kGlyphHeight; ++line) {
      const int y = row * platform::kGlyphHeight + line;
      const bool ruled = line == 7 || line == 9;
      for (int x = 0; x < platform::kTextFrameWidth; ++x) {
        const bool on_rule = ruled && x >= 2 * platform::kGlyphWidth && x < 78 * platform::kGlyphWidth;
        ASSERT_EQ(text_cells::DotColour(credits, x, y), on_rule ? kLightGrey : text_cells::kBlack)
            << "row " << row << " line " << line << " x " << x;
      }
    }
  }
  EXPECT_EQ(DotsIn(credits, 3, 15, kLightGrey), Glyph('Q'));
  for (int row : {5, 6, 7}) EXPECT_EQ(DotsIn(credits, row, 22, kLightGrey), Glyph("XPW"[row - 5])) << row;
  EXPECT_EQ(DotsIn(credits, 9, 27, kLightGrey), Glyph('V'));  // "Released at VORTAKLUB '97"
  EXPECT_EQ(DotsIn(credits, 10, 0, kLightGrey), cursor(credits));
}

// The program itself, as a user starts it.
test_support::ProgramRun RunZwermvonkProgram(const std::string& events_file, const std::string& wav_file) {
  return test_support::RunProgram(
      std::filesystem::path(kBinDir) / "zwermvonk",
      {"--headless", "--fast", "--max-seconds", "400", "--events", events_file, "--wav", wav_file}, kBinDir,
      {}, std::chrono::seconds(300));
}

// A sound file's stereo sample frames (-1 when it cannot be read) and the
// record's hash of its samples.
struct Sound {
  int64_t frames = -1;
  uint64_t hash = e2e::kAudioHashStart;
};

Sound SoundOf(const std::string& path) {
  Sound sound;
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return sound;
  sound.frames = info.frames;
  std::vector<int16_t> block(2 * 4096);
  for (sf_count_t got; (got = sf_read_short(file, block.data(), static_cast<sf_count_t>(block.size()))) > 0;)
    sound.hash = e2e::AudioHash(sound.hash, block.data(), static_cast<size_t>(got));
  sf_close(file);
  return sound;
}

// The golden record's events as the program logs them: milliseconds with the
// tenths truncated, then the fields.
std::vector<std::string> GoldenEventsInMilliseconds() {
  std::vector<std::string> events;
  for (const std::string& line : GoldenLines()) {
    const size_t time_end = line.find('\t');
    const size_t fields_end = line.rfind("\tframe\t");
    if (fields_end == std::string::npos) continue;
    const int64_t tenths = std::stoll(line.substr(0, time_end)) / (platform::kPicosecondsPerMillisecond / 10);
    events.push_back(std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) +
                     line.substr(time_end, fields_end - time_end));
  }
  return events;
}

// The golden record's line that starts with prefix.
std::string GoldenLine(const std::string& prefix) {
  for (const std::string& line : GoldenLines()) {
    if (line.rfind(prefix, 0) == 0) return line;
  }
  return "";
}

TEST(EndToEnd, TheProgramPlaysFromTheLogToTheCreditsMeetingEveryCue) {
  const test_support::TestFolder dir;
  const std::string events_file = (dir / "run.events").string();
  const std::string wav_file = (dir / "run.wav").string();
  const test_support::ProgramRun run = RunZwermvonkProgram(events_file, wav_file);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, ExpectedConsole());

  const std::vector<std::string> lines = Lines(test_support::ReadText(events_file));
  const Sound sound = SoundOf(wav_file);
  const int64_t wav_frames = sound.frames;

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

  // The twelve cues, each met in its own order (never slipped into a later
  // one), in sequence: the waits the scenes make are the cues the host
  // checks a song against before the run.
  size_t next_cue = 0;
  for (const Wait& w : WaitsIn(lines)) {
    EXPECT_EQ(w.order, w.target_order) << "wait for (" << w.target_order << ", " << w.target_row
                                       << ") returned at (" << w.order << ", " << w.row << ")";
    EXPECT_GE(w.row, w.target_row);
    ASSERT_LT(next_cue, kSceneCues.size()) << "more waits than cues";
    EXPECT_EQ(w.target_order, kSceneCues[next_cue].order) << "wait " << next_cue;
    EXPECT_EQ(w.target_row, kSceneCues[next_cue].row) << "wait " << next_cue;
    ++next_cue;
  }
  EXPECT_EQ(next_cue, kSceneCues.size()) << "cues met in order: " << next_cue;

  // The program logs the golden record's events at its times and writes its audio.
  EXPECT_EQ(lines, GoldenEventsInMilliseconds());
  EXPECT_EQ("audio\t" + std::to_string(wav_frames) + "\t" + e2e::HashText(sound.hash), GoldenLine("audio\t"));
}

}  // namespace
