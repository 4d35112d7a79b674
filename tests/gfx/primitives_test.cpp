// Lines in video memory, clipped points and circles in the VirtualScreen.
#include "gfx/primitives.h"

#include <cmath>
#include <set>
#include <utility>

#include "gfx_fixture.h"

namespace {
using Pixels = std::set<std::pair<int, int>>;

class PrimitivesTest : public GfxTest {
 protected:
  Pixels ScreenPixels(uint8_t colour) {
    Pixels found;
    for (uint32_t i = 0; i < platform::kVideoWindowBytes; ++i) {
      if (Window()[i] == colour) found.insert({i % 320, i / 320});
    }
    return found;
  }
  Pixels VirtualPixels() {
    Pixels found;
    for (int i = 0; i < static_cast<int>(kScreenBytes); ++i) {
      if (virtual_screen_[i] != 0) found.insert({i % 320, i / 320});
    }
    return found;
  }
};

TEST_F(PrimitivesTest, DrawLineCases) {
  struct Case {
    int16_t x1, y1, x2, y2;
    Pixels expected;
  };
  Pixels row_0_to_4_then_row_1;
  for (int x = 0; x <= 4; ++x) row_0_to_4_then_row_1.insert({x, 0});
  for (int x = 5; x <= 9; ++x) row_0_to_4_then_row_1.insert({x, 1});
  Pixels full_column, full_row;
  for (int y = 0; y < 200; ++y) full_column.insert({319, y});
  for (int x = 0; x < 320; ++x) full_row.insert({x, 199});
  const Case cases[] = {
      {3, 3, 3, 3, {{3, 3}}},
      {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
      {4, 1, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {3, 3, 0, 0, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {0, 0, 9, 1, row_0_to_4_then_row_1},
      {2, 0, 0, 5, {{2, 0}, {2, 1}, {1, 2}, {1, 3}, {0, 4}, {0, 5}}},
      {0, 5, 2, 0, {{2, 0}, {2, 1}, {1, 2}, {1, 3}, {0, 4}, {0, 5}}},
      {5, 10, 2, 10, {{2, 10}, {3, 10}, {4, 10}, {5, 10}}},
      // Rising to the right: the row steps up.
      {0, 4, 4, 3, {{0, 4}, {1, 4}, {2, 3}, {3, 3}, {4, 3}}},
      {319, 0, 319, 199, full_column},
      {0, 199, 319, 199, full_row},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x1 << ", " << c.y1 << ") to (" << c.x2 << ", " << c.y2
                                    << ")");
    std::fill(Window(), Window() + platform::kVideoWindowBytes, 0);
    DrawLine(c.x1, c.y1, c.x2, c.y2, 9);
    EXPECT_EQ(ScreenPixels(9), c.expected);
  }
}

TEST_F(PrimitivesTest, DrawLineWithEndsOffTheWindowDropsThoseBytes) {
  // Not a use of the demo's, but a line must never write outside the window.
  DrawLine(-5, -5, 5, 5, 9);
  DrawLine(0, 300, 0, 150, 9);
  const Pixels pixels = ScreenPixels(9);
  EXPECT_TRUE(pixels.count({5, 5}));
  EXPECT_TRUE(pixels.count({0, 150}));
  EXPECT_TRUE(pixels.count({0, 204}));  // offset 65280, in the window but not shown
  EXPECT_FALSE(pixels.count({0, 205}));
}

TEST_F(PrimitivesTest, PlotPointClipsToTheScreen) {
  for (auto [x, y] : std::initializer_list<std::pair<int16_t, int16_t>>{
           {320, 0}, {-1, 5}, {0, 200}, {0, -1}, {-32768, -32768}, {32767, 10}}) {
    PlotPoint(x, y, 7);
  }
  EXPECT_TRUE(VirtualPixels().empty());
  PlotPoint(319, 199, 7);
  PlotPoint(0, 0, 8);
  EXPECT_EQ(virtual_screen_[63999], 7);
  EXPECT_EQ(virtual_screen_[0], 8);
  EXPECT_EQ(VirtualPixels().size(), 2u);
}

TEST_F(PrimitivesTest, CircleOfRadiusZeroIsItsCentre) {
  BuildSineTable(CircleSine, 127);
  DrawCircle(100, 50, 0, 5);
  EXPECT_EQ(VirtualPixels(), (Pixels{{100, 50}}));
  EXPECT_EQ(virtual_screen_[50 * 320 + 100], 5);
}

TEST_F(PrimitivesTest, CircleOfRadius127UsesTheTableUnchanged) {
  BuildSineTable(CircleSine, 127);
  DrawCircle(160, 100, 127, 5);
  const Pixels pixels = VirtualPixels();
  // Axis points (i = 0) sideways; up and down they leave the screen.
  EXPECT_TRUE(pixels.count({287, 100}));
  EXPECT_TRUE(pixels.count({33, 100}));
  // The diagonal (i = 45): CircleSine[45] = 90 on both axes.
  EXPECT_TRUE(pixels.count({250, 190}));
  EXPECT_TRUE(pixels.count({70, 10}));
  // Every point lies within a pixel of the circle; rows past the screen are clipped.
  for (auto [x, y] : pixels) {
    EXPECT_NEAR(std::hypot(x - 160.0, y - 100.0), 127.0, 1.5) << x << "," << y;
  }
}

TEST_F(PrimitivesTest, CircleCentreNearTheEdgeIsClipped) {
  BuildSineTable(CircleSine, 127);
  DrawCircle(0, 0, 240, 3);
  DrawCircle(65535, 65535, 65535, 3);  // wraps in 16 bits; PlotPoint keeps it on screen
  for (auto [x, y] : VirtualPixels()) {
    EXPECT_GE(x, 0);
    EXPECT_LT(y, 200);
  }
}
}  // namespace
