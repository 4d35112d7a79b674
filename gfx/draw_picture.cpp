#include "gfx/draw_picture.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "gfx/picture.h"
#include "gfx/screen.h"
#include "platform/pc.h"

namespace {
enum class Target { kVisibleScreen, kVirtualScreen };

// Writes count bytes of row to the target at offset; the parts before offset 0
// or past the target's end are dropped.
void WriteRun(Target target, int64_t offset, const uint8_t* row, int64_t count) {
  const int64_t limit = target == Target::kVisibleScreen ? platform::kVideoWindowBytes : kScreenBytes;
  const int64_t first = std::max<int64_t>(0, -offset);
  const int64_t last = std::min<int64_t>(count, limit - offset);
  if (first >= last) return;
  if (target == Target::kVisibleScreen) {
    pc::VideoCopy(static_cast<uint32_t>(offset + first), row + first, static_cast<uint32_t>(last - first));
  } else {
    std::memcpy(VirtualScreen + offset + first, row + first, static_cast<size_t>(last - first));
  }
}

// The scaled drawing itself. Rows pick the nearest source row; columns work
// with the halved widths HS and HW, which is this system's look for odd sizes
// (DrawPictureTest.ScaledRowsOf323PixelsBeginTwoBytesEarly).
void DrawScaled(Target target, uint8_t slot, uint16_t cx, uint16_t cy, uint16_t sx, uint16_t sy) {
  if (slot >= kPictureSlotCount) return;
  const PictureSlot& picture = Pictures[slot];
  const uint64_t width = picture.Width;
  const uint64_t height = picture.Height;
  const uint64_t scaled_width = (width * sx + 64) / 128;
  const uint64_t scaled_height = (height * sy + 64) / 128;
  if (scaled_width == 0 || scaled_height == 0) return;
  const uint64_t half_width = (scaled_width + 1) / 2;
  const uint64_t half_height = (scaled_height + 1) / 2;
  const int64_t start = (static_cast<int64_t>(cy) - static_cast<int64_t>(half_height)) * kScreenPitch + cx -
                        static_cast<int64_t>(half_width);
  const uint64_t half_source_width = (width + 1) / 2;
  const uint64_t column_rounding = (half_width + 1) / 2;
  const int64_t limit = target == Target::kVisibleScreen ? platform::kVideoWindowBytes : kScreenBytes;

  // The column choice is the same for every row: computed once per draw.
  std::vector<uint32_t> columns(scaled_width);
  for (uint64_t x = 0; x < scaled_width; ++x) {
    columns[x] = static_cast<uint32_t>((x * half_source_width + column_rounding) / half_width);
  }
  const uint64_t block_bytes = width * height + kPictureSlackBytes;
  std::vector<uint8_t> row(scaled_width);
  for (uint64_t y = 0; y < scaled_height; ++y) {
    const int64_t destination = start + static_cast<int64_t>(y) * kScreenPitch;
    // Only the columns that land inside the target are worth filling.
    const int64_t first = std::max<int64_t>(0, -destination);
    const int64_t last = std::min<int64_t>(static_cast<int64_t>(scaled_width), limit - destination);
    if (first >= last) continue;
    const uint64_t source_row = (y * height + half_height) / scaled_height;
    const uint64_t row_start = source_row * width;
    if (picture.Pixels != nullptr && row_start + columns[last - 1] < block_bytes) {
      for (int64_t x = first; x < last; ++x) row[x] = picture.Pixels[row_start + columns[x]];
    } else {
      // Past the block every byte reads as 0.
      for (int64_t x = first; x < last; ++x) {
        const uint64_t index = row_start + columns[x];
        row[x] = index < block_bytes ? picture.PixelAt(static_cast<uint32_t>(index)) : 0;
      }
    }
    WriteRun(target, destination + first, row.data() + first, last - first);
  }
}
}  // namespace

void DrawPicture(uint8_t slot, uint16_t x, uint16_t y) {
  if (slot >= kPictureSlotCount) return;
  const PictureSlot& picture = Pictures[slot];
  if (picture.Pixels == nullptr) return;
  const int64_t base = static_cast<int64_t>(y) * kScreenPitch + x;
  for (uint32_t row = 0; row < picture.Height; ++row) {
    WriteRun(Target::kVisibleScreen, base + static_cast<int64_t>(row) * kScreenPitch,
             picture.Pixels + static_cast<size_t>(row) * picture.Width, picture.Width);
  }
}

void DrawPictureZoomed(uint8_t slot, uint16_t cx, uint16_t cy, uint16_t scale) {
  DrawScaled(Target::kVisibleScreen, slot, cx, cy, scale, scale);
}

void DrawPictureScaled(uint8_t slot, uint16_t cx, uint16_t cy, uint16_t sx, uint16_t sy) {
  DrawScaled(Target::kVirtualScreen, slot, cx, cy, sx, sy);
}
