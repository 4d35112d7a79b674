#include "demo/scenes/sync.h"

#include <string>

#include "gfx/palette_ops.h"
#include "gfx/picture.h"
#include "gfx/screen.h"
#include "platform/pc.h"
#include "player/player.h"

namespace {
constexpr uint8_t kFirstFlashEntry = 20;
constexpr uint8_t kFlashEntries = 4;
constexpr uint8_t kUniformSourceEntry = 18;
constexpr uint8_t kGradedSourceOffset = 4;
constexpr uint8_t kFlashPicture = 1;
}  // namespace

bool PositionReached(uint8_t order, uint8_t row) {
  LastPositionPoll.queries = 1;
  LastPositionPoll.order = CurrentOrder();
  if (LastPositionPoll.order < order) return false;
  LastPositionPoll.queries = 2;
  LastPositionPoll.row = CurrentRow();
  return LastPositionPoll.row >= row;
}

// A failed poll that no interrupt disturbed would be repeated identically
// until the timer interrupt moves the song on; those polls are charged in one
// go instead of made one by one.
void WaitForPosition(uint8_t order, uint8_t row) {
  for (;;) {
    const uint64_t interrupts = pc::TimerInterruptsTaken();
    if (PositionReached(order, row)) break;
    pc::SkipQuietPositionPolls(LastPositionPoll.queries, interrupts);
  }
  LogPositionWait(order, row);
}

void WaitBlanks(uint16_t n) {
  for (uint16_t i = 0; i < n; ++i) WaitBlank();
}

void LogPositionWait(uint8_t order, uint8_t row) {
  pc::LogEvent("wait\t" + std::to_string(order) + "\t" + std::to_string(row) + "\t" +
               std::to_string(LastPositionPoll.order) + "\t" + std::to_string(LastPositionPoll.row));
}

void ToggleBeatFlash(uint8_t& flash_state) {
  const Palette& palette = Pictures[kFlashPicture].Palette;
  for (uint8_t entry = kFirstFlashEntry; entry < kFirstFlashEntry + kFlashEntries; ++entry) {
    const uint8_t source = flash_state == 1 ? kUniformSourceEntry : entry - kGradedSourceOffset;
    WriteDacEntry(entry, PaletteColour(palette, source));
  }
  flash_state = flash_state == 0 ? 1 : 0;
}

void BeatFlashUntil(uint8_t order, uint8_t row, uint8_t spacing, uint8_t& flash_state, uint8_t& on_beat) {
  for (;;) {
    const uint64_t interrupts = pc::TimerInterruptsTaken();
    bool painted = false;
    const uint8_t current_row = CurrentRow();
    if (current_row % spacing == 0) {
      if (on_beat == 0) {
        ToggleBeatFlash(flash_state);
        painted = true;
      }
      on_beat = 1;
    } else {
      on_beat = 0;
    }
    if (PositionReached(order, row)) break;
    // A pass that painted nothing and saw no interrupt is what every pass
    // does until the song moves on: those are charged at once.
    if (!painted) pc::SkipQuietPositionPolls(1 + LastPositionPoll.queries, interrupts);
  }
  LogPositionWait(order, row);
}
