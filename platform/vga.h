#pragma once
// The VGA in mode 13h, with the video BIOS's set-mode service.
//
// Ports:
//   0x3C8  DAC write index (write); reading it gives the index
//   0x3C9  DAC data: red, green, blue of the indexed entry in turn, 6 bits each;
//          the index steps after blue
//   0x3DA  input status 1: bit 0 set while the beam shows no pixels (horizontal
//          or vertical blanking), bit 3 set during vertical retrace
//
// Beam timing: 800 dots a line of which 640 carry pixels, 449 lines a frame of
// which the first 400 carry pixels (each of the 200 rows twice), at a dot clock
// of 25.175 MHz; line n starts at floor(n * 800 s / 25175000).
//
// While composing, each row is taken at the moment the beam starts drawing
// it, in mode 13h from the video window through the DAC (a 320x200 frame), in
// text mode from the text screen (a 720x400 frame, two of its dot lines at
// each row time); when the vertical retrace begins the finished frame joins
// the completed ones and a host turn comes due, in every mode. The host takes
// the completed frames at its turn and gives their storage back, so frames
// are composed straight into the buffers it is handed.
//
// Quirk: the real text mode runs a 28.322 MHz dot clock with 900 dots a line
// (720 shown), 31 468.9 lines a second against mode 13h's 31 468.75 from
// 25.175 MHz and 800 dots: 4 parts in a million apart, with the same share of
// each line shown (0.8). The stand-in keeps mode 13h's timing in both modes,
// so the blanking wait, the frame times and everything paced by them do not
// depend on the mode.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/frame.h"
#include "platform/hardware.h"
#include "platform/io_bus.h"
#include "platform/text_screen.h"

namespace platform {

class Machine;

inline constexpr uint32_t kDisplayedBytes = kScreenWidth * kScreenHeight;

class Vga : public IoDevice {
 public:
  static constexpr uint16_t kDacWriteIndexPort = platform::kDacWriteIndexPort;
  static constexpr uint16_t kDacDataPort = platform::kDacDataPort;
  static constexpr uint16_t kInputStatusPort = platform::kInputStatusPort;
  static constexpr uint8_t kStatusDisplayDisabled = 0x01;
  static constexpr uint8_t kStatusVerticalRetrace = 0x08;
  static constexpr uint16_t kModeText = 0x03;
  static constexpr uint16_t kModeGraphics = 0x13;

  Vga(Machine& machine, IoBus& bus);

  uint8_t Read8(uint16_t port) override;
  void Write8(uint16_t port, uint8_t value) override;
  Picoseconds StableUntil(uint16_t port, Picoseconds now) override;

  // The video BIOS's set-mode service (interrupt 10h, AH = 0, AL = mode).
  // Mode 13h clears the window and loads the default 256-colour DAC; mode 3
  // returns to text and clears the text screen. Bit 7 of AL (keep the screen)
  // is honoured for completeness.
  void SetMode(uint8_t mode);
  uint16_t Mode() const { return mode_; }

  // The 65536-byte window at segment A000h. Offsets at or past its end are
  // dropped on write and read as 0.
  uint8_t* Window() { return window_.data(); }
  const uint8_t* Window() const { return window_.data(); }

  // The text-mode screen, which the console writes through the BIOS teletype.
  TextScreen& Text() { return text_; }
  const TextScreen& Text() const { return text_; }

  // Raw 6-bit DAC entries: red, green, blue of entry n at 3n .. 3n + 2.
  const std::array<uint8_t, 768>& Dac() const { return dac_; }

  // Turns the composition of frames on or off; turning it off drops the
  // frames not yet taken. Frame numbers count from 0 each time it is turned on.
  void SetComposing(bool composing);
  bool Composing() const { return composing_; }
  // The oldest completed frame not yet taken, nullptr when there is none.
  std::unique_ptr<Frame> TakeFrame();
  // Storage of a taken frame, for frames still to be composed.
  void GiveBack(std::unique_ptr<Frame> frame);

  // The whole picture of the current mode as the screen stands now, as the
  // beam would draw it if nothing changed during the frame (the program's
  // last screen, when it has ended before a retrace showed it).
  Frame ScreenNow() const;

  // The next beam event (a row to take, or the retrace), kNever when not composing.
  Picoseconds NextEvent() const { return next_event_; }
  void ServiceEvent();

  // The scan line under the beam at time t, counted from power-on.
  static uint64_t LineAt(Picoseconds t);
  static Picoseconds LineStart(uint64_t line);

 private:
  uint8_t Read3DA();
  void Write3C8(uint8_t value);
  void Write3C9(uint8_t value);
  void LoadDefaultDac();
  void UpdateRgbEntry(uint8_t entry);
  void ComposeRow(Frame& frame, int row, uint64_t frame_index) const;
  // A spare frame (or a new one) in the current mode's shape.
  std::unique_ptr<Frame> FreshFrame();
  void ScheduleFrom(uint64_t line);
  void MoveStatusLine(Picoseconds now);

  Machine& machine_;
  PortClaim dac_claim_;
  PortClaim status_claim_;
  uint16_t mode_ = kModeText;
  std::array<uint8_t, kVideoWindowBytes> window_{};
  std::array<uint8_t, 768> dac_{};
  std::array<std::array<uint8_t, 4>, 256> rgb_{};  // DAC entries widened to 8 bits: red, green, blue, 0
  uint8_t dac_write_index_ = 0;
  uint8_t dac_component_ = 0;

  // Cached geometry of the line the status register was last read on.
  uint64_t status_line_ = 0;
  Picoseconds status_line_start_ = 0;
  Picoseconds status_blank_start_ = 0;  // end of the line's displayed dots
  Picoseconds status_next_line_ = 0;

  // Beam composition.
  TextScreen text_;
  bool composing_ = false;
  uint64_t frames_composed_ = 0;
  std::unique_ptr<Frame> frame_;  // the frame under the beam, in the current mode's shape
  std::deque<std::unique_ptr<Frame>> completed_;
  std::vector<std::unique_ptr<Frame>> spare_;
  uint64_t next_event_line_ = 0;  // line of the next beam event
  Picoseconds next_event_ = kNever;
};

}  // namespace platform
