/*
 * Draws lines directly into the video window, but points and circles into the VirtualScreen, where
 * they stay unseen until ShowVirtualScreen copies them. DrawCircle mirrors one eighth of the
 * circle and leaves clipping to PlotPoint, while DrawLine works on plain offsets and checks only
 * the window's bounds.
 */
#include "gfx/primitives.h"

#include <cstdlib>

#include "gfx/screen.h"
#include "gfx/sine_tables.h"
#include "platform/pc.h"

namespace {
// Angles 0 to 45 inclusive; the mirroring in DrawCircle covers the rest, with coinciding points at
// both ends.
constexpr int kCircleEighthAngles = 46;

// The offset is signed and wide so that a pixel above the screen stays negative and is dropped
// instead of wrapping into the window.
void WriteVideoPixel(int64_t offset, uint8_t colour) {
  if (offset >= 0 && offset < platform::kVideoWindowBytes)
    pc::VideoWrite(static_cast<uint32_t>(offset), colour);
}
}  // namespace

void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
  const int32_t columns = std::abs(x2 - x1) + 1;
  const int32_t rows = std::abs(y2 - y1) + 1;
  uint32_t accumulator = 0;
  if (columns >= rows) {
    const bool from_first = x1 <= x2;
    const int32_t x = from_first ? x1 : x2;
    const int32_t y = from_first ? y1 : y2;
    const int32_t other_y = from_first ? y2 : y1;
    const int64_t row_step = other_y > y ? kScreenWidth : other_y < y ? -kScreenWidth : 0;
    int64_t offset = (static_cast<int64_t>(y) << 6) + (static_cast<int64_t>(y) << 8) + x;
    for (int32_t i = 0; i < columns; ++i) {
      accumulator += static_cast<uint32_t>(rows);
      // The strict comparison gives exactly rows - 1 steps, so the line ends on its other end
      // point. From (0, 0) to (3, 1), columns = 4 and rows = 2: the accumulator runs 2, 4, 6 - 4 =
      // 2, 4, and the pixels lie in rows 0, 0, 1, 1.
      if (accumulator > static_cast<uint32_t>(columns)) {
        accumulator -= static_cast<uint32_t>(columns);
        offset += row_step;
      }
      WriteVideoPixel(offset, colour);
      offset += 1;
    }
  } else {
    const bool from_first = y1 <= y2;
    const int32_t x = from_first ? x1 : x2;
    const int32_t y = from_first ? y1 : y2;
    const int32_t other_x = from_first ? x2 : x1;
    const int64_t column_step = other_x > x ? 1 : other_x < x ? -1 : 0;
    int64_t offset = (static_cast<int64_t>(y) << 6) + (static_cast<int64_t>(y) << 8) + x;
    for (int32_t i = 0; i < rows; ++i) {
      accumulator += static_cast<uint32_t>(columns);
      if (accumulator > static_cast<uint32_t>(rows)) {
        accumulator -= static_cast<uint32_t>(rows);
        offset += column_step;
      }
      WriteVideoPixel(offset, colour);
      offset += kScreenWidth;
    }
  }
}

void PlotPoint(int16_t x, int16_t y, uint8_t colour) {
  // Both axes need this test: VirtualScreenWrite checks only the block, so x = 320 would appear at
  // the start of the next row.
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return;
  VirtualScreenWrite(static_cast<uint32_t>(y) * kScreenPitch + static_cast<uint32_t>(x), colour);
}

void DrawCircle(uint16_t x, uint16_t y, uint16_t radius, uint8_t colour) {
  // Coordinates wrap in 16 bits as the centre and offsets are added;
  // PlotPoint drops whatever leaves the screen.
  auto plot = [colour](int32_t px, int32_t py) {
    PlotPoint(static_cast<int16_t>(px), static_cast<int16_t>(py), colour);
  };
  for (int i = 0; i < kCircleEighthAngles; ++i) {
    // Division truncates toward zero: radius 100 at i = 30 gives a = 64 * 100 / 127 = 50.
    const int32_t a = CircleSine[i] * static_cast<int32_t>(radius) / 127;
    const int32_t b = CircleSine[i + 90] * static_cast<int32_t>(radius) / 127;
    plot(x + a, y + b);
    plot(x - a, y + b);
    plot(x - a, y - b);
    plot(x + a, y - b);
    plot(x + b, y + a);
    plot(x - b, y + a);
    plot(x - b, y - a);
    plot(x + b, y - a);
  }
}
