#include "host/recording/video_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(NearestSource, WholeFactorsGiveEqualBlocks) {
  struct Case {
    int from, to, block;
  };
  for (const Case c : {Case{320, 1600, 5}, Case{200, 1200, 6}, Case{720, 1440, 2}, Case{40, 40, 1}}) {
    for (int i = 0; i < c.to; ++i) {
      ASSERT_EQ(host::NearestSource(i, c.from, c.to), i / c.block) << c.from << " -> " << c.to << " at " << i;
    }
  }
}

TEST(NearestSource, UnevenFactorsKeepEveryCellInOrderAndNearlyEvenWidths) {
  // The text frames' 720 columns at 1600: each 2 or 3 wide, none left out.
  std::vector<int> widths(720, 0);
  for (int i = 0; i < 1600; ++i) {
    const int source = host::NearestSource(i, 720, 1600);
    if (i > 0) {
      const int before = host::NearestSource(i - 1, 720, 1600);
      ASSERT_TRUE(source == before || source == before + 1) << i;
    }
    ++widths[source];
  }
  for (int width : widths) EXPECT_TRUE(width == 2 || width == 3) << width;
  // Fewer cells drop whole ones, in order.
  for (int i = 1; i < 240; ++i)
    EXPECT_GT(host::NearestSource(i, 400, 240), host::NearestSource(i - 1, 400, 240));
  EXPECT_LT(host::NearestSource(239, 400, 240), 400);
}

struct Yuv {
  int y, cb, cr;
  bool operator==(const Yuv&) const = default;
};

// The Y, Cb and Cr of picture point (x, y) of a 4:2:0 picture.
Yuv At(const std::vector<uint8_t>& planes, int width, int height, int x, int y) {
  const size_t luma = static_cast<size_t>(width) * height;
  const size_t chroma = static_cast<size_t>(y / 2) * (width / 2) + x / 2;
  return {planes[static_cast<size_t>(y) * width + x], planes[luma + chroma],
          planes[luma + luma / 4 + chroma]};
}

TEST(ScaleToYuv420, FlatColoursTakeTheirBt709LimitedRangeValues) {
  struct Case {
    uint8_t r, g, b;
    Yuv yuv;
  };
  const Case cases[] = {
      {0, 0, 0, {16, 128, 128}},     {255, 255, 255, {235, 128, 128}}, {128, 128, 128, {126, 128, 128}},
      {255, 0, 0, {63, 102, 240}},   {0, 255, 0, {173, 42, 26}},       {0, 0, 255, {32, 240, 118}},
      {255, 255, 0, {219, 16, 138}},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> rgb = {c.r, c.g, c.b};
    std::vector<uint8_t> planes(host::Yuv420Bytes(4, 2));
    host::ScaleToYuv420({rgb.data(), 1, 1}, 4, 2, planes.data());
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ(At(planes, 4, 2, x, y), c.yuv) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
  }
}

TEST(ScaleToYuv420, PixelsBecomeSharpBlocksAndColourIsTheMeanOfWhatItCovers) {
  // Two pixels side by side, red and blue, at 5x6 each: the luma is sharp;
  // the chroma sample whose pair of columns straddles the edge is their mean.
  const std::vector<uint8_t> rgb = {255, 0, 0, 0, 0, 255};  // red, blue
  constexpr int kWidth = 10;
  constexpr int kHeight = 6;
  std::vector<uint8_t> planes(host::Yuv420Bytes(kWidth, kHeight));
  host::ScaleToYuv420({rgb.data(), 2, 1}, kWidth, kHeight, planes.data());
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) EXPECT_EQ(At(planes, kWidth, kHeight, x, y).y, x < 5 ? 63 : 32) << x;
  }
  // Chroma samples cover columns 0-1, 2-3, 4-5 (red and blue), 6-7, 8-9.
  EXPECT_EQ(At(planes, kWidth, kHeight, 0, 0).cr, 240);
  EXPECT_EQ(At(planes, kWidth, kHeight, 4, 0).cb, (102 + 240 + 1) / 2);
  EXPECT_EQ(At(planes, kWidth, kHeight, 4, 0).cr, (240 + 118 + 1) / 2);
  EXPECT_EQ(At(planes, kWidth, kHeight, 8, 5).cb, 240);
}

}  // namespace
