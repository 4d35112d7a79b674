// The VGA: status register timing, the blanking wait built on it, the DAC
// protocol and beam-order frames.
#include "platform/vga.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gfx/screen.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/text_frame.h"
#include "tests/platform/text_cells.h"

namespace platform {
namespace {

class VgaTest : public ::testing::Test {
 protected:
  VgaTest() : scope_(machine_) {}
  // The frames completed so far, as a host takes them at its turn.
  std::vector<Frame> TakeFrames() {
    std::vector<Frame> frames;
    while (std::unique_ptr<Frame> frame = machine_.Vga().TakeFrame()) {
      frames.push_back(*frame);
      machine_.Vga().GiveBack(std::move(frame));
    }
    return frames;
  }
  Machine machine_;
  MachineScope scope_;
};

TEST_F(VgaTest, WaitBlankReturns400TimesAFrameOneLineApart) {
  SetVideoMode(0x13);
  // Start at the top of a frame.
  machine_.Wait(Vga::LineStart(kLinesPerFrame) - machine_.Now());
  std::vector<Picoseconds> returns;
  const Picoseconds frame_end = Vga::LineStart(2 * kLinesPerFrame);
  while (machine_.Now() < frame_end) {
    WaitBlank();
    if (machine_.Now() < frame_end) returns.push_back(machine_.Now());
  }
  ASSERT_EQ(returns.size(), 400u);
  const Picoseconds line = Vga::LineStart(1);
  int long_gaps = 0;
  for (size_t i = 1; i < returns.size(); ++i) {
    const Picoseconds gap = returns[i] - returns[i - 1];
    if (gap > 2 * line) {
      ++long_gaps;
    } else {
      // One scan line (31.78 us), give or take the 1 us poll.
      EXPECT_NEAR(static_cast<double>(gap), static_cast<double>(line), 1.01e6) << i;
    }
  }
  // The vertical blank falls at the frame's end, between this frame's last return and the
  // next frame's first, where the loop's last call returned.
  EXPECT_EQ(long_gaps, 0);
  EXPECT_NEAR(static_cast<double>(machine_.Now() - returns.back()), 50.0 * line, 1.01e6);
}

TEST_F(VgaTest, StatusFollowsTheBeamWithoutDriftAfterADay) {
  const Picoseconds day = 86'400 * kPicosecondsPerSecond;
  const uint64_t line = Vga::LineAt(day);
  // Exactly floor(t * 25175000 / 800 s) lines have started.
  EXPECT_EQ(line,
            static_cast<uint64_t>(static_cast<unsigned __int128>(day) * kVgaDotClockHz /
                                  (static_cast<unsigned __int128>(kDotsPerLine) * kPicosecondsPerSecond)));
  // Move to the first dot of the next displayed line: display enabled, then blank 640 dots later.
  uint64_t target = line + 1;
  while (target % kLinesPerFrame >= kDisplayedLinesPerFrame) ++target;
  machine_.Wait(Vga::LineStart(target) - machine_.Now());
  EXPECT_EQ(machine_.Vga().Read8(Vga::kInputStatusPort) & 1, 0);
  machine_.Wait(EventTime(target * kDotsPerLine + kDisplayedDotsPerLine, 1, kVgaDotClockHz) - machine_.Now());
  EXPECT_EQ(machine_.Vga().Read8(Vga::kInputStatusPort) & 1, 1);
}

TEST_F(VgaTest, VerticalRetraceBitOnlyInItsLines) {
  for (uint32_t line_in_frame : {0u, 399u, 400u, 411u, 412u, 413u, 414u, 448u}) {
    const Picoseconds t = Vga::LineStart(kLinesPerFrame * 3 + line_in_frame) + 1000;
    machine_.Wait(t - machine_.Now());
    const uint8_t status = machine_.Vga().Read8(Vga::kInputStatusPort);
    const bool retrace = line_in_frame >= 412 && line_in_frame < 414;
    EXPECT_EQ((status & 8) != 0, retrace) << line_in_frame;
    EXPECT_EQ((status & 1) != 0, line_in_frame >= 400) << line_in_frame;
  }
}

TEST_F(VgaTest, DacWritesAndStatusPollsShowInThePortTrace) {
  std::vector<PortAccess> trace;
  machine_.Bus().SetTrace(&trace);
  pc::PortWrite8(Vga::kDacWriteIndexPort, 20);
  pc::PortWrite8(Vga::kDacDataPort, 63);
  pc::PortWrite8(Vga::kDacDataPort, 32);
  pc::PortWrite8(Vga::kDacDataPort, 0x41);  // only 6 bits are kept
  pc::PortWrite8(Vga::kDacDataPort, 5);     // the index stepped to 21
  pc::PortRead8(Vga::kInputStatusPort);
  machine_.Bus().SetTrace(nullptr);
  ASSERT_EQ(trace.size(), 6u);
  EXPECT_EQ(trace[0].port, Vga::kDacWriteIndexPort);
  EXPECT_EQ(trace[3].value, 0x41);
  EXPECT_EQ(trace[5].port, Vga::kInputStatusPort);
  EXPECT_EQ(trace[5].direction, PortDirection::kRead);
  EXPECT_EQ(trace[1].time + machine_.Profile().port_access_cost, trace[2].time);
  const auto& dac = machine_.Vga().Dac();
  EXPECT_EQ(dac[60], 63);
  EXPECT_EQ(dac[61], 32);
  EXPECT_EQ(dac[62], 1);
  EXPECT_EQ(dac[63], 5);
}

TEST_F(VgaTest, WaitBlankPollsTheStatusUntilBlankingBegins) {
  // Start inside a horizontal blank: the wait first sees it end, then the next one begin.
  machine_.Wait(EventTime(kLinesPerFrame * kDotsPerLine + 700, 1, kVgaDotClockHz) - machine_.Now());
  std::vector<PortAccess> trace;
  machine_.Bus().SetTrace(&trace);
  WaitBlank();
  machine_.Bus().SetTrace(nullptr);
  std::string values;
  for (const PortAccess& access : trace) {
    ASSERT_EQ(access.port, Vga::kInputStatusPort);
    ASSERT_EQ(access.direction, PortDirection::kRead);
    values += static_cast<char>('0' + (access.value & 3));
  }
  // One read per microsecond (25.175 dots): 100 dots of blank were left (3 reads), then the
  // line's 640 displayed dots (26 reads), then the read that sees the next blank.
  EXPECT_EQ(values, std::string(3, '1') + std::string(26, '0') + "1");
}

TEST_F(VgaTest, ModeSetClearsTheWindowAndLoadsTheDefaultColours) {
  pc::VideoFill(0, 9, 65536);
  pc::PortWrite8(Vga::kDacWriteIndexPort, 1);
  pc::PortWrite8(Vga::kDacDataPort, 7);
  SetVideoMode(0x13);
  EXPECT_EQ(machine_.Vga().Window()[0], 0);
  EXPECT_EQ(machine_.Vga().Window()[65535], 0);
  const auto& dac = machine_.Vga().Dac();
  // Blue, bright white, the first grey and the first colour block entry.
  EXPECT_EQ((std::vector<int>{dac[3], dac[4], dac[5]}), (std::vector<int>{0, 0, 42}));
  EXPECT_EQ((std::vector<int>{dac[45], dac[46], dac[47]}), (std::vector<int>{63, 63, 63}));
  EXPECT_EQ((std::vector<int>{dac[48], dac[49], dac[50]}), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ((std::vector<int>{dac[96], dac[97], dac[98]}), (std::vector<int>{0, 0, 63}));
  EXPECT_EQ(machine_.Vga().Mode(), 0x13);
}

TEST_F(VgaTest, ADacChangeHalfwayDownAFrameShowsFromThatRowOn) {
  SetVideoMode(0x13);
  pc::VideoFill(0, 1, 64000);
  machine_.Vga().SetComposing(true);
  // Wait for the start of a frame, then to the middle of row 100.
  machine_.Wait(Vga::LineStart(kLinesPerFrame * 2) - machine_.Now());
  machine_.Wait(Vga::LineStart(kLinesPerFrame * 2 + 201) - machine_.Now());
  TakeFrames();
  pc::PortWrite8(Vga::kDacWriteIndexPort, 1);
  pc::PortWrite8(Vga::kDacDataPort, 63);
  pc::PortWrite8(Vga::kDacDataPort, 0);
  pc::PortWrite8(Vga::kDacDataPort, 0);
  machine_.Wait(Vga::LineStart(kLinesPerFrame * 3) - machine_.Now());
  const std::vector<Frame> frames = TakeFrames();
  ASSERT_EQ(frames.size(), 1u);
  const Frame& frame = frames[0];
  EXPECT_TRUE(frame.graphics);
  auto pixel = [&](int x, int y) {
    const uint8_t* p = &frame.rgb[(y * kScreenWidth + x) * 3];
    return (p[0] << 16) | (p[1] << 8) | p[2];
  };
  // Default entry 1 is blue (0, 0, 42 -> 0xAA); row 100 was already drawn when the DAC changed.
  EXPECT_EQ(pixel(0, 0), 0x0000AA);
  EXPECT_EQ(pixel(319, 100), 0x0000AA);
  EXPECT_EQ(pixel(0, 101), 0xFF0000);
  EXPECT_EQ(pixel(319, 199), 0xFF0000);
}

TEST_F(VgaTest, TextModeClearsTheScreenHomesTheCursorAndClearsTheTerminal) {
  pc::ConsoleWrite("Running...");
  SetVideoMode(0x13);
  bool cleared = false;
  machine_.Console().SetSink([&](ConsoleStream, std::string_view, bool clear) { cleared |= clear; });
  SetVideoMode(0x83);  // text, keeping the screen
  EXPECT_FALSE(cleared);
  EXPECT_EQ(machine_.Vga().Text().Row(0)[0].character, 'R');
  EXPECT_EQ(machine_.Vga().Text().CursorColumn(), 10);
  SetVideoMode(0x03);
  EXPECT_TRUE(cleared);
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      ASSERT_EQ(machine_.Vga().Text().Row(row)[column], TextCell{}) << row << " " << column;
    }
  }
  EXPECT_EQ(machine_.Vga().Text().CursorRow(), 0);
  EXPECT_EQ(machine_.Vga().Text().CursorColumn(), 0);
}

TEST_F(VgaTest, TextFramesShowTheScreenAndComeAtTheSameRetracesAsGraphicsFrames) {
  machine_.Vga().SetComposing(true);
  pc::ConsoleWriteLine("Hi");
  pc::ConsoleWrite("there");
  machine_.Wait(Vga::LineStart(3 * kLinesPerFrame) - machine_.Now());
  SetVideoMode(0x13);
  machine_.Wait(Vga::LineStart(5 * kLinesPerFrame) - machine_.Now());
  const std::vector<Frame> frames = TakeFrames();
  ASSERT_EQ(frames.size(), 5u);
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i].time, Vga::LineStart(i * kLinesPerFrame + kRetraceStartLine)) << i;
    EXPECT_EQ(frames[i].number, i);
    EXPECT_EQ(frames[i].graphics, i >= 3) << i;
    EXPECT_EQ(frames[i].width, i >= 3 ? kScreenWidth : kTextFrameWidth) << i;
    EXPECT_EQ(frames[i].height, i >= 3 ? kScreenHeight : kTextFrameHeight) << i;
    EXPECT_EQ(frames[i].rgb.size(), static_cast<size_t>(frames[i].width) * frames[i].height * 3) << i;
  }
  const Frame& text = frames[2];
  EXPECT_EQ(text_cells::DotsIn(text, 0, 0, text_cells::kLightGrey), text_cells::Glyph('H'));
  EXPECT_EQ(text_cells::DotsIn(text, 1, 4, text_cells::kLightGrey), text_cells::Glyph('e'));
  // The cursor stands after "there", shown in this frame as the blink phase of its number since power-on
  // says.
  const bool cursor_shown = TextBlinkAt(Vga::LineAt(text.time) / kLinesPerFrame).cursor_shown;
  EXPECT_EQ(text_cells::DotsIn(text, 1, 5, text_cells::kLightGrey),
            cursor_shown ? text_cells::LitLines({13, 14}) : text_cells::CellDots{});
  EXPECT_EQ(text_cells::DotsIn(text, 24, 79, text_cells::kBlack),
            text_cells::LitLines({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
}

TEST_F(VgaTest, AFrameAModeChangeFallsInIsBlackAboveTheChange) {
  // Both screens lit: the video window white, the text screen full blocks (written whatever the mode).
  SetVideoMode(0x13);
  pc::VideoFill(0, 15, 64000);
  for (int i = 0; i < kTextColumns * kTextRows - 1; ++i) pc::ConsoleWrite("\xDB");
  machine_.Vga().SetComposing(true);
  auto next_frame_start = [&] { return (Vga::LineAt(machine_.Now()) / kLinesPerFrame + 1) * kLinesPerFrame; };
  for (const bool to_graphics : {true, false}) {
    // A whole frame in the new mode, one in the old, then back to the new one halfway down a frame,
    // keeping the screen, so that the new mode's picture is lit.
    const uint8_t new_mode = to_graphics ? 0x93 : 0x83;
    const uint8_t old_mode = to_graphics ? 0x83 : 0x93;
    SetVideoMode(new_mode);
    machine_.Wait(Vga::LineStart(next_frame_start() + kLinesPerFrame) - machine_.Now());
    SetVideoMode(old_mode);
    const uint64_t frame_start = next_frame_start();
    machine_.Wait(Vga::LineStart(frame_start + 201) - machine_.Now());
    SetVideoMode(new_mode);
    machine_.Wait(Vga::LineStart(frame_start + kLinesPerFrame) - machine_.Now());
    const std::vector<Frame> frames = TakeFrames();
    const Frame& frame = frames.back();
    ASSERT_EQ(frame.graphics, to_graphics);
    EXPECT_EQ(text_cells::DotColour(frame, 0, 0), text_cells::kBlack) << to_graphics;
    EXPECT_EQ(text_cells::DotColour(frame, 0, frame.height / 2 - 1), text_cells::kBlack) << to_graphics;
    const uint32_t lit = to_graphics ? 0xFFFFFF : text_cells::kLightGrey;
    EXPECT_EQ(text_cells::DotColour(frame, 0, frame.height / 2 + 2), lit) << to_graphics;
    EXPECT_EQ(text_cells::DotColour(frame, frame.width - 10, frame.height - 1), lit) << to_graphics;
  }
}

TEST_F(VgaTest, ScreenNowIsTheWholePictureAsTheScreenStandsNow) {
  pc::ConsoleWrite("Bye");
  Frame text = machine_.Vga().ScreenNow();
  EXPECT_FALSE(text.graphics);
  EXPECT_EQ(text.time, machine_.Now());
  EXPECT_EQ(text_cells::DotsIn(text, 0, 0, text_cells::kLightGrey), text_cells::Glyph('B'));
  EXPECT_EQ(text_cells::DotsIn(text, 0, 2, text_cells::kLightGrey), text_cells::Glyph('e'));
  SetVideoMode(0x13);
  pc::VideoFill(64000 - kScreenWidth, 1, kScreenWidth);
  const Frame graphics = machine_.Vga().ScreenNow();
  ASSERT_TRUE(graphics.graphics);
  EXPECT_EQ(text_cells::DotColour(graphics, 0, 0), text_cells::kBlack);
  EXPECT_EQ(text_cells::DotColour(graphics, 319, 199), 0x0000AAu);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Return times of WaitBlank calls, with the timer interrupt running as it does under the music.
std::vector<Picoseconds> WaitBlankTimes(bool traced, int calls) {
  Machine machine;
  MachineScope scope(machine);
  std::vector<PortAccess> trace;
  if (traced) machine.Bus().SetTrace(&trace);  // a traced machine reads step by step
  pc::PortWrite8(Pit::kCommandPort, 0x36);
  pc::PortWrite8(Pit::kChannel0Port, 0xA9);
  pc::PortWrite8(Pit::kChannel0Port, 0x04);
  std::vector<Picoseconds> times;
  for (int i = 0; i < calls; ++i) {
    WaitBlank();
    times.push_back(machine.Now());
    if (i % 7 == 0) pc::PortRead8(0x80);  // other work shifts the phase of the polls
    if (traced) trace.clear();
  }
  return times;
}

TEST(FastForwardedPolling, EndsAtTheSameTimesAsPollingStepByStep) {
  EXPECT_EQ(WaitBlankTimes(false, 3000), WaitBlankTimes(true, 3000));
}

}  // namespace
}  // namespace platform
