#pragma once
// What a scene sends to the VGA and the timer, read back from the port
// trace: the blanking waits it made, every DAC entry it wrote with the song
// position of the moment, and the timer's programming. The trace is consumed
// as it goes, so a long scene needs little memory.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/io_bus.h"

namespace scene_test {

using Rgb = std::array<uint8_t, 3>;

struct DacEntryWrite {
  platform::Picoseconds time;  // of its index write
  uint8_t entry;
  Rgb colour;
  uint64_t blank_waits;  // WaitBlank calls that had returned before it
  uint8_t order, row;    // the song position the main flow saw
};

// A run of entry writes first, first + 1, ..., last with no blanking wait in
// between: one palette load of a scene.
struct DacLoad {
  platform::Picoseconds time;
  uint8_t first, last;
  std::vector<Rgb> colours;  // colours[i] went to entry first + i
  uint64_t blank_waits;
  uint8_t order, row;

  const Rgb& Colour(int entry) const { return colours.at(entry - first); }
  bool Covers(int from, int to) const { return first == from && last == to; }
};

class PortWatch {
 public:
  explicit PortWatch(platform::IoBus& bus);
  ~PortWatch();
  PortWatch(const PortWatch&) = delete;
  PortWatch& operator=(const PortWatch&) = delete;

  // Takes in what the trace holds. The song position moves only inside the
  // timer interrupt, so what was written since the last drain was written at
  // the position passed to that drain; (order, row) is the position from now on.
  void Drain(uint8_t order, uint8_t row);

  uint64_t BlankWaits() const { return blank_waits_; }
  const std::vector<DacEntryWrite>& EntryWrites() const { return writes_; }
  // The entry writes grouped into loads.
  std::vector<DacLoad> Loads() const;
  // Writes to the timer's ports 0x40 and 0x43, and the first read of the
  // input status port (-1 before it).
  const std::vector<platform::PortAccess>& TimerWrites() const { return timer_writes_; }
  platform::Picoseconds FirstStatusRead() const { return first_status_read_; }

 private:
  platform::IoBus& bus_;
  std::vector<platform::PortAccess> trace_;
  uint8_t order_ = 0, row_ = 63;
  uint64_t blank_waits_ = 0;
  bool blanking_ = true;  // a wait first waits for the display, so a start in blanking is no return
  int pending_entry_ = -1;
  int pending_components_ = 0;
  DacEntryWrite pending_{};
  std::vector<DacEntryWrite> writes_;
  std::vector<platform::PortAccess> timer_writes_;
  platform::Picoseconds first_status_read_ = -1;
};

}  // namespace scene_test
