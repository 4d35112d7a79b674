#include "host/recording/nearest_scaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A picture whose every pixel is different: (x, y, x ^ y).
std::vector<uint8_t> Numbered(int width, int height) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = static_cast<uint8_t>(x ^ y);
    }
  }
  return rgb;
}

// Scales a numbered picture and returns, for each output pixel, the source
// pixel it shows (checked to be one of the source's own).
struct Sources {
  std::vector<int> x, y;  // per output column and row
};

Sources ScaleAndTrace(int from_width, int from_height, int to_width, int to_height) {
  // The traced sizes stay below 256, so the bytes name the pixel.
  const std::vector<uint8_t> from = Numbered(from_width, from_height);
  std::vector<uint8_t> to(static_cast<size_t>(to_width) * to_height * 3);
  host::ScaleNearest({from.data(), from_width, from_height}, to.data(), to_width, to_height);
  Sources sources{std::vector<int>(to_width, -1), std::vector<int>(to_height, -1)};
  for (int y = 0; y < to_height; ++y) {
    for (int x = 0; x < to_width; ++x) {
      const uint8_t* p = &to[(static_cast<size_t>(y) * to_width + x) * 3];
      EXPECT_EQ(p[2], p[0] ^ p[1]) << "not a source pixel at " << x << "," << y;
      // Every pixel of a column (row) comes from the same source column (row).
      if (y == 0) sources.x[x] = p[0];
      EXPECT_EQ(p[0], sources.x[x]) << x << "," << y;
      if (x == 0) sources.y[y] = p[1];
      EXPECT_EQ(p[1], sources.y[y]) << x << "," << y;
    }
  }
  return sources;
}

TEST(NearestScaler, WholeFactorsGiveEqualBlocks) {
  struct Case {
    int from_width, from_height, to_width, to_height, block_width, block_height;
  };
  for (const Case c : {Case{160, 100, 800, 600, 5, 6}, Case{64, 50, 320, 300, 5, 6},
                       Case{90, 50, 180, 150, 2, 3}, Case{40, 30, 40, 30, 1, 1}}) {
    const Sources sources = ScaleAndTrace(c.from_width, c.from_height, c.to_width, c.to_height);
    for (int x = 0; x < c.to_width; ++x)
      ASSERT_EQ(sources.x[x], x / c.block_width) << c.to_width << " x " << x;
    for (int y = 0; y < c.to_height; ++y)
      ASSERT_EQ(sources.y[y], y / c.block_height) << c.to_height << " y " << y;
  }
}

TEST(NearestScaler, UnevenFactorsKeepEveryColumnInOrderAndNearlyEvenWidths) {
  // 90 -> 200 is the text frames' 720 -> 1600 in small: blocks of 2 and 3 columns.
  const Sources up = ScaleAndTrace(90, 50, 200, 150);
  std::vector<int> widths(90, 0);
  for (int x = 0; x < 200; ++x) {
    if (x > 0) {
      ASSERT_TRUE(up.x[x] == up.x[x - 1] || up.x[x] == up.x[x - 1] + 1) << x;
    }
    ++widths[up.x[x]];
  }
  for (int width : widths) EXPECT_TRUE(width == 2 || width == 3) << width;
  // Downscaling drops whole columns and rows, never mixes them.
  const Sources down = ScaleAndTrace(200, 150, 90, 50);
  for (int x = 1; x < 90; ++x) EXPECT_GT(down.x[x], down.x[x - 1]);
  for (int y = 1; y < 50; ++y) EXPECT_GT(down.y[y], down.y[y - 1]);
}

}  // namespace
