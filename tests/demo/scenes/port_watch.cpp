/*
 * Turns the raw port trace of a bus into counted blanking waits, decoded DAC entries and timer
 * writes. The constructor hands the bus a vector to fill, Drain decodes and empties it, and Loads
 * groups the decoded entries afterwards. The decoder's state outlives a drain, so a colour split
 * across two drains is still put together.
 */
#include "port_watch.h"

namespace scene_test {
namespace {
constexpr uint16_t kDacWriteIndexPort = 0x3C8;
constexpr uint16_t kDacDataPort = 0x3C9;
constexpr uint16_t kInputStatusPort = 0x3DA;
constexpr uint16_t kTimerCounterPort = 0x40;
constexpr uint16_t kTimerCommandPort = 0x43;
constexpr uint8_t kBlankingMask = 3;
}  // namespace

PortWatch::PortWatch(platform::IoBus& bus) : bus_(bus) { bus_.SetTrace(&trace_); }

PortWatch::~PortWatch() { bus_.SetTrace(nullptr); }

void PortWatch::Drain(uint8_t order, uint8_t row) {
  using platform::PortDirection;
  for (const platform::PortAccess& a : trace_) {
    if (a.direction == PortDirection::kRead) {
      if (a.port != kInputStatusPort) continue;
      if (first_status_read_ < 0) first_status_read_ = a.time;
      // A blanking wait returns on the read that sees blanking begin.
      const bool blanking = (a.value & kBlankingMask) != 0;
      // Only the change from display to blanking counts: status values 0, 1, 3, 0, 1 add two
      // waits, however many reads see blanking.
      if (blanking && !blanking_) ++blank_waits_;
      blanking_ = blanking;
    } else if (a.port == kDacWriteIndexPort) {
      pending_ = DacEntryWrite{a.time, static_cast<uint8_t>(a.value), {}, blank_waits_, order_, row_};
      pending_entry_ = a.value;
      pending_components_ = 0;
    } else if (a.port == kDacDataPort && pending_entry_ >= 0) {
      pending_.colour[pending_components_++] = static_cast<uint8_t>(a.value);
      if (pending_components_ == 3) {
        writes_.push_back(pending_);
        // The DAC steps its index after blue, as the VGA does.
        pending_entry_ = (pending_entry_ + 1) & 0xFF;
        // The next entry is opened at once, so six data bytes after index 192 give entries 192 and
        // 193.
        pending_ =
            DacEntryWrite{a.time, static_cast<uint8_t>(pending_entry_), {}, blank_waits_, order_, row_};
        pending_components_ = 0;
      }
    } else if (a.port == kTimerCounterPort || a.port == kTimerCommandPort) {
      timer_writes_.push_back(a);
    }
  }
  trace_.clear();
  order_ = order;
  row_ = row;
}

std::vector<DacLoad> PortWatch::Loads() const {
  std::vector<DacLoad> loads;
  for (const DacEntryWrite& w : writes_) {
    DacLoad* last = loads.empty() ? nullptr : &loads.back();
    // The sum is an int, so entry 0 after entry 255 compares 256 with 0 and starts a new load, as
    // does a blanking wait in between.
    if (last != nullptr && last->last + 1 == w.entry && last->blank_waits == w.blank_waits) {
      last->last = w.entry;
      last->colours.push_back(w.colour);
    } else {
      loads.push_back(DacLoad{w.time, w.entry, w.entry, {w.colour}, w.blank_waits, w.order, w.row});
    }
  }
  return loads;
}

}  // namespace scene_test
