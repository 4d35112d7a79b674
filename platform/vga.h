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
// While composing, each row is taken from the video window through the DAC at
// the moment the beam starts drawing it, and when the vertical retrace begins
// the finished frame joins the completed ones and a host turn comes due, in
// every mode; a frame of text mode carries no pixels. The host takes the
// completed frames at its turn and gives their storage back, so frames are
// composed straight into the buffers it is handed.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/frame.h"
#include "platform/hardware.h"
#include "platform/io_bus.h"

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
  void ComposeRow(int row);
  void ScheduleFrom(uint64_t line);
  void MoveStatusLine(Picoseconds now);

  Machine& machine_;
  PortClaim dac_claim_;
  PortClaim status_claim_;
  uint16_t mode_ = kModeText;
  std::array<uint8_t, kVideoWindowBytes> window_{};
  std::array<uint8_t, 768> dac_{};
  std::array<uint32_t, 256> rgb_{};  // DAC entries widened to 8 bits, 0x00RRGGBB
  uint8_t dac_write_index_ = 0;
  uint8_t dac_component_ = 0;

  // Cached geometry of the line the status register was last read on.
  uint64_t status_line_ = 0;
  Picoseconds status_line_start_ = 0;
  Picoseconds status_blank_start_ = 0;  // end of the line's displayed dots
  Picoseconds status_next_line_ = 0;

  // Beam composition.
  bool composing_ = false;
  uint64_t frames_composed_ = 0;
  std::unique_ptr<Frame> frame_;  // the frame under the beam
  std::deque<std::unique_ptr<Frame>> completed_;
  std::vector<std::unique_ptr<Frame>> spare_;
  uint64_t next_event_line_ = 0;  // line of the next beam event
  Picoseconds next_event_ = kNever;
};

}  // namespace platform
