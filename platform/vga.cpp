/*
 * Models the display against virtual time: status reads and frame drawing both work out the beam's
 * place from the same line arithmetic, so a polling program and the picture agree. DAC writes also
 * refresh a widened colour table that ComposeRow draws from. While composing, the machine calls
 * ServiceEvent at NextEvent; it draws one row or finishes the frame, and ScheduleFrom then picks
 * the following event. Finished frames queue for TakeFrame, and GiveBack returns their storage to
 * FreshFrame.
 */
#include "platform/vga.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/machine.h"
#include "platform/text_frame.h"
#include "platform/text_glyphs.h"
#include "platform/vga_default_palette.h"

namespace platform {
namespace {
constexpr uint8_t kModeKeepScreenBit = 0x80;
constexpr uint32_t kLinesPerRow = 2;
constexpr int kTextLinesPerRow = kTextFrameHeight / kScreenHeight;
}  // namespace

Vga::Vga(Machine& machine, IoBus& bus) : machine_(machine) {
  dac_claim_ = bus.Claim(kDacWriteIndexPort, 2, this);
  status_claim_ = bus.Claim(kInputStatusPort, 1, this);
  LoadDefaultDac();
  status_next_line_ = LineStart(1);
  status_blank_start_ = EventTime(kDisplayedDotsPerLine, 1, kVgaDotClockHz);
}

uint64_t Vga::LineAt(Picoseconds t) { return LastEventIndexAt(t, kDotsPerLine, kVgaDotClockHz); }
Picoseconds Vga::LineStart(uint64_t line) { return EventTime(line, kDotsPerLine, kVgaDotClockHz); }

uint8_t Vga::Read8(uint16_t port) {
  switch (port) {
    case kInputStatusPort:
      return Read3DA();
    case kDacWriteIndexPort:
      return dac_write_index_;
    default:
      return 0xFF;
  }
}

void Vga::Write8(uint16_t port, uint8_t value) {
  switch (port) {
    case kDacWriteIndexPort:
      Write3C8(value);
      break;
    case kDacDataPort:
      Write3C9(value);
      break;
    default:
      break;
  }
}

// Caches the line's times for Read3DA and StableUntil, so that repeated polls within one line need
// no new time calculation.
void Vga::MoveStatusLine(Picoseconds now) {
  if (now >= status_line_start_ && now < status_next_line_) return;
  // Polling moves a line at a time; a long jump is computed directly.
  if (now >= status_next_line_ && now < status_next_line_ + (status_next_line_ - status_line_start_)) {
    ++status_line_;
  } else {
    status_line_ = LineAt(now);
  }
  status_line_start_ = LineStart(status_line_);
  status_next_line_ = LineStart(status_line_ + 1);
  status_blank_start_ = EventTime(status_line_ * kDotsPerLine + kDisplayedDotsPerLine, 1, kVgaDotClockHz);
}

uint8_t Vga::Read3DA() {
  const Picoseconds now = machine_.Now();
  MoveStatusLine(now);
  const uint32_t line_in_frame = static_cast<uint32_t>(status_line_ % kLinesPerFrame);
  if (line_in_frame >= kDisplayedLinesPerFrame) {
    const bool retrace = line_in_frame >= kRetraceStartLine && line_in_frame < kRetraceEndLine;
    return static_cast<uint8_t>(kStatusDisplayDisabled | (retrace ? kStatusVerticalRetrace : 0));
  }
  return now >= status_blank_start_ ? kStatusDisplayDisabled : 0;
}

Picoseconds Vga::StableUntil(uint16_t port, Picoseconds now) {
  if (port != kInputStatusPort) return now;
  MoveStatusLine(now);
  const uint32_t line_in_frame = static_cast<uint32_t>(status_line_ % kLinesPerFrame);
  if (line_in_frame < kDisplayedLinesPerFrame) {
    return now < status_blank_start_ ? status_blank_start_ : status_next_line_;
  }
  // In the vertical blank the value changes where the retrace starts and ends, and with the next frame.
  const uint64_t frame_start = status_line_ - line_in_frame;
  const uint32_t next = line_in_frame < kRetraceStartLine ? kRetraceStartLine
                        : line_in_frame < kRetraceEndLine ? kRetraceEndLine
                                                          : kLinesPerFrame;
  return LineStart(frame_start + next);
}

void Vga::Write3C8(uint8_t value) {
  dac_write_index_ = value;
  // Drops a half-written triple, so the next data byte is red again.
  dac_component_ = 0;
}

void Vga::Write3C9(uint8_t value) {
  dac_[3 * dac_write_index_ + dac_component_] = value & 0x3F;
  // Refreshed after each component, not only after blue, so a row drawn between two writes shows
  // the half-changed colour.
  UpdateRgbEntry(dac_write_index_);
  if (++dac_component_ == 3) {
    dac_component_ = 0;
    // The 8-bit index wraps from 255 to 0, which keeps the array offset within 768.
    ++dac_write_index_;
  }
}

void Vga::UpdateRgbEntry(uint8_t entry) {
  const uint8_t* c = &dac_[3 * entry];
  // The fourth byte is padding that lets ComposeRow copy four bytes per pixel.
  rgb_[entry] = {WidenDacIntensity(c[0]), WidenDacIntensity(c[1]), WidenDacIntensity(c[2]), 0};
}

void Vga::LoadDefaultDac() {
  dac_ = VgaDefaultPalette();
  for (int i = 0; i < 256; ++i) UpdateRgbEntry(static_cast<uint8_t>(i));
  dac_write_index_ = 0;
  dac_component_ = 0;
}

// Mode numbers other than 3 and 13h change nothing. 0x93, for example, is mode 13h with the keep
// bit set.
void Vga::SetMode(uint8_t mode) {
  const bool keep = (mode & kModeKeepScreenBit) != 0;
  mode &= static_cast<uint8_t>(~kModeKeepScreenBit);
  if (mode == kModeGraphics) {
    // The keep bit spares only the window; the DAC is reloaded either way.
    if (!keep) window_.fill(0);
    LoadDefaultDac();
    // The lines the beam drew in the other mode this frame show black.
    if (mode_ != kModeGraphics && frame_) frame_->MakeBlack(true);
    mode_ = kModeGraphics;
    machine_.LogEvent("mode\t0x13");
  } else if (mode == kModeText) {
    // The frame in progress must take the new shape at once, because ComposeRow chooses its layout
    // by mode_ and text lines would run past a 320x200 buffer.
    if (mode_ != kModeText && frame_) frame_->MakeBlack(false);
    mode_ = kModeText;
    machine_.LogEvent("mode\t0x03");
    if (!keep) {
      text_.Clear();
      machine_.Console().ClearScreen();
    }
  }
}

void Vga::SetComposing(bool composing) {
  composing_ = composing;
  frames_composed_ = 0;
  // Runs when turning on as well as off, so frames numbered in an earlier run never mix with those
  // counted from 0 again.
  while (!completed_.empty()) {
    GiveBack(std::move(completed_.front()));
    completed_.pop_front();
  }
  if (composing_) {
    if (!frame_) frame_ = FreshFrame();
    // The current line's start has already passed, so events begin with the next line. Turned on
    // in mid-frame, the first frame gets only its remaining rows drawn.
    ScheduleFrom(LineAt(machine_.Now()) + 1);
  } else {
    next_event_ = kNever;
  }
  machine_.Reschedule();
}

std::unique_ptr<Frame> Vga::TakeFrame() {
  if (completed_.empty()) return nullptr;
  std::unique_ptr<Frame> frame = std::move(completed_.front());
  completed_.pop_front();
  return frame;
}

void Vga::GiveBack(std::unique_ptr<Frame> frame) {
  if (frame) spare_.push_back(std::move(frame));
}

std::unique_ptr<Frame> Vga::FreshFrame() {
  std::unique_ptr<Frame> frame;
  if (spare_.empty()) {
    frame = std::make_unique<Frame>();
  } else {
    frame = std::move(spare_.back());
    spare_.pop_back();
  }
  // A recycled frame of the right shape keeps its old pixels, since the beam overwrites them row
  // by row. The empty test catches a new frame that has no storage yet.
  if (frame->graphics != (mode_ == kModeGraphics) || frame->rgb.empty())
    frame->MakeBlack(mode_ == kModeGraphics);
  return frame;
}

// Finds the first beam event at or after line, so a caller that has just served an event must pass
// the line after it.
void Vga::ScheduleFrom(uint64_t line) {
  // Beam events: the first line of every row, and the start of the retrace.
  uint64_t in_frame = line % kLinesPerFrame;
  uint64_t base = line - in_frame;
  if (in_frame < kDisplayedLinesPerFrame) {
    // Rounds up to the even line that starts a row: 5 becomes 6, while 399 becomes 400 and so
    // moves on to the retrace case below.
    in_frame = (in_frame + kLinesPerRow - 1) / kLinesPerRow * kLinesPerRow;
  }
  if (in_frame >= kDisplayedLinesPerFrame && in_frame <= kRetraceStartLine) {
    in_frame = kRetraceStartLine;
  } else if (in_frame > kRetraceStartLine) {
    base += kLinesPerFrame;
    in_frame = 0;
  }
  next_event_line_ = base + in_frame;
  next_event_ = LineStart(next_event_line_);
}

void Vga::ComposeRow(Frame& frame, int row, uint64_t frame_index) const {
  if (mode_ != kModeGraphics) {
    const TextBlink blink = TextBlinkAt(frame_index);
    for (int line = row * kTextLinesPerRow; line < (row + 1) * kTextLinesPerRow; ++line) {
      const int text_row = line / kGlyphHeight;
      std::optional<int> cursor_column;
      if (text_.CursorRow() == text_row) cursor_column = text_.CursorColumn();
      ComposeTextLine(text_.Row(text_row), line % kGlyphHeight, cursor_column, blink,
                      &frame.rgb[static_cast<size_t>(line) * kTextFrameWidth * 3]);
    }
    return;
  }
  uint8_t* out = &frame.rgb[static_cast<size_t>(row) * kScreenWidth * 3];
  const uint8_t* in = &window_[static_cast<size_t>(row) * kScreenWidth];
  // Four bytes a pixel, each store's spare byte overwritten by the next pixel: one store instead of three.
  for (int x = 0; x + 1 < kScreenWidth; ++x) std::memcpy(out + 3 * x, rgb_[in[x]].data(), 4);
  // The last pixel copies three bytes only: a fourth would spill into the next row, or past the
  // buffer's end on the bottom one.
  std::memcpy(out + 3 * (kScreenWidth - 1), rgb_[in[kScreenWidth - 1]].data(), 3);
}

// Draws into a frame of its own with one blink phase for all rows, leaving the queue and the frame
// under the beam untouched, so it works with composing off too.
Frame Vga::ScreenNow() const {
  Frame frame;
  frame.MakeBlack(mode_ == kModeGraphics);
  const uint64_t frame_index = LineAt(machine_.Now()) / kLinesPerFrame;
  for (int row = 0; row < kScreenHeight; ++row) ComposeRow(frame, row, frame_index);
  frame.time = machine_.Now();
  frame.number = frames_composed_;
  return frame;
}

void Vga::ServiceEvent() {
  const uint32_t in_frame = static_cast<uint32_t>(next_event_line_ % kLinesPerFrame);
  if (in_frame < kDisplayedLinesPerFrame) {
    ComposeRow(*frame_, static_cast<int>(in_frame / kLinesPerRow), next_event_line_ / kLinesPerFrame);
  } else {
    frame_->number = frames_composed_++;
    // Must be read before ScheduleFrom below replaces next_event_ with the following event's time.
    frame_->time = next_event_;
    completed_.push_back(std::move(frame_));
    // Replaced at once, because the next row event draws through frame_ without a null check.
    frame_ = FreshFrame();
    machine_.MarkTurnDue(kTurnRetrace);
  }
  ScheduleFrom(next_event_line_ + 1);
}

}  // namespace platform
