// Plain, zoomed and scaled picture drawing: which source pixel lands where.
#include "gfx/draw_picture.h"

#include "gfx_fixture.h"

namespace {

class DrawPictureTest : public GfxTest {};

// A 320 x 200 picture in two variants: one telling the column, one the row.
uint8_t ColumnMark(int x, int /*y*/) { return static_cast<uint8_t>(x % 251 + 1); }
uint8_t RowMark(int /*x*/, int y) { return static_cast<uint8_t>(y + 1); }

TEST_F(DrawPictureTest, ZoomedFullScreenPictureAtThreeScales) {
  struct Case {
    uint16_t scale;
    int width, height;               // the block written
    std::function<int(int)> source;  // output column (or row) to source column (or row)
  };
  const Case cases[] = {
      {128, 320, 200, [](int i) { return i; }},
      {64, 160, 100, [](int i) { return 2 * i; }},
      // Columns 0, 1, 3, 4, 5, 7, 8, 9, 11, ...: every fourth one skipped.
      {96, 240, 150, [](int i) { return i + (i + 1) / 3; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    const int left = 160 - (c.width + 1) / 2;
    const int top = 100 - (c.height + 1) / 2;
    for (const auto& mark : {ColumnMark, RowMark}) {
      std::fill(Window(), Window() + platform::kVideoWindowBytes, 0);
      blocks_.clear();
      MakePicture(1, 320, 200, mark);
      DrawPictureZoomed(1, 160, 100, c.scale);
      for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
          const bool inside = x >= left && x < left + c.width && y >= top && y < top + c.height;
          const uint8_t expected = inside ? mark(c.source(x - left), c.source(y - top)) : 0;
          ASSERT_EQ(Screen(x, y), expected) << "(" << x << ", " << y << ")";
        }
      }
    }
  }
}

TEST_F(DrawPictureTest, NarrowPicturesTakeColumnsPastTheirRows) {
  // Pixel values 10, 11, ... in block order; the slack bytes hold 99.
  auto numbered = [](uint16_t width) {
    return [width](int x, int y) { return static_cast<uint8_t>(10 + y * width + x); };
  };
  struct Case {
    uint16_t width, height, scale;
    std::vector<std::vector<uint8_t>> rows;  // what the output block shows
  };
  const Case cases[] = {
      // 3 wide at half size: columns 1 and 3, where 3 is the next row's first
      // pixel, and on the last row the first slack byte.
      {3, 2, 64, {{14, 99}}},
      {3, 4, 64, {{11, 13}, {17, 19}}},
      // 2 wide at full size: columns 1 and 2; column 0 is never shown.
      {2, 2, 128, {{11, 12}, {13, 99}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.scale);
    std::fill(Window(), Window() + platform::kVideoWindowBytes, 0);
    MakePicture(2, c.width, c.height, numbered(c.width), 99);
    DrawPictureZoomed(2, 100, 100, c.scale);
    const int height = static_cast<int>(c.rows.size());
    const int width = static_cast<int>(c.rows[0].size());
    const int left = 100 - (width + 1) / 2;
    const int top = 100 - (height + 1) / 2;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) EXPECT_EQ(Screen(left + x, top + y), c.rows[y][x]) << x << "," << y;
    }
  }
}

TEST_F(DrawPictureTest, ReadsPastThePictureBlockGiveZero) {
  // At double size a 20 x 1 picture's second output row takes source row 1:
  // ten slack bytes, then bytes past the block, which read as 0.
  MakePicture(
      3, 20, 1, [](int x, int) { return static_cast<uint8_t>(x + 1); }, 77);
  DrawPictureZoomed(3, 160, 100, 256);
  // SW = 40, HW = 20, HS = 10, Q = 10: column (x * 10 + 10) / 20.
  for (int x = 0; x < 40; ++x) {
    const int column = (x * 10 + 10) / 20;
    EXPECT_EQ(Screen(140 + x, 99), column < 20 ? column + 1 : 77) << x;
    EXPECT_EQ(Screen(140 + x, 100), column < 10 ? 77 : 0) << x;
  }
}

TEST_F(DrawPictureTest, DrawPictureRowsRunOnIntoTheNextScreenRow) {
  MakePicture(4, 10, 2, [](int x, int y) { return static_cast<uint8_t>(1 + y * 10 + x); });
  DrawPicture(4, 315, 3);
  for (int x = 0; x < 5; ++x) {
    EXPECT_EQ(Screen(315 + x, 3), 1 + x);
    EXPECT_EQ(Screen(x, 4), 6 + x);
    EXPECT_EQ(Screen(315 + x, 4), 11 + x);
    EXPECT_EQ(Screen(x, 5), 16 + x);
  }
  EXPECT_EQ(Screen(5, 4), 0);
  EXPECT_EQ(Screen(314, 3), 0);
}

TEST_F(DrawPictureTest, DrawPictureKeepsToTheVideoWindow) {
  // Rows from 199 down: 64000..65535 are written though not shown; the rest
  // of the picture lies past the window and is dropped.
  MakePicture(5, 320, 200, [](int, int y) { return static_cast<uint8_t>(y + 1); });
  DrawPicture(5, 0, 199);
  EXPECT_EQ(Window()[199 * 320], 1);
  EXPECT_EQ(Window()[64000], 2);
  EXPECT_EQ(Window()[65535], 1 + (65535 - 63680) / 320);
  EXPECT_EQ(Window()[198 * 320], 0);
}

TEST_F(DrawPictureTest, ScaledDrawsOnlyIntoTheVirtualScreen) {
  MakePicture(6, 320, 100, ColumnMark);
  DrawPictureScaled(6, 160, 90, 128, 128);
  for (uint32_t i = 0; i < platform::kVideoWindowBytes; ++i) ASSERT_EQ(Window()[i], 0) << i;
  EXPECT_EQ(virtual_screen_[40 * 320], ColumnMark(0, 0));
  EXPECT_EQ(virtual_screen_[139 * 320 + 319], ColumnMark(319, 0));
  EXPECT_EQ(virtual_screen_[39 * 320 + 319], 0);
  EXPECT_EQ(virtual_screen_[140 * 320], 0);
}

TEST_F(DrawPictureTest, ScaledRowsOf323PixelsBeginTwoBytesEarly) {
  // At x scale 129 a 320-wide picture is 323 wide, reaching from column -2 to
  // 320 of its own row: two bytes at the end of the row above, one at the
  // start of the row below.
  MakePicture(7, 320, 100, ColumnMark);
  DrawPictureScaled(7, 160, 90, 129, 128);
  const int top = 90 - 50;
  // HS = 160, HW = 162, Q = 81: column (x * 160 + 81) / 162.
  auto column = [](int x) { return (x * 160 + 81) / 162; };
  EXPECT_EQ(virtual_screen_[top * 320 - 3], 0);
  EXPECT_EQ(virtual_screen_[top * 320 - 2], ColumnMark(column(0), 0));
  EXPECT_EQ(virtual_screen_[top * 320 - 1], ColumnMark(column(1), 0));
  EXPECT_EQ(virtual_screen_[top * 320], ColumnMark(column(2), 0));
  EXPECT_EQ(virtual_screen_[(top + 99) * 320 + 320], ColumnMark(column(322), 0));
  EXPECT_EQ(column(322), 318);
}

TEST_F(DrawPictureTest, ScaledOutputOutsideTheVirtualScreenIsDropped) {
  // Centred on row 50 a 320 x 100 picture at 129 starts at offset -2 and,
  // drawn low, ends past offset 63999; both overhangs are dropped.
  MakePicture(8, 320, 100, ColumnMark);
  DrawPictureScaled(8, 160, 50, 129, 128);
  auto column = [](int x) { return (x * 160 + 81) / 162; };
  EXPECT_EQ(virtual_screen_[0], ColumnMark(column(2), 0));
  std::fill(virtual_screen_.begin(), virtual_screen_.end(), 0);
  DrawPictureScaled(8, 160, 160, 129, 128);
  // Offset 63999 is column 1 of output row 90, drawn after row 89's overhang.
  EXPECT_EQ(virtual_screen_[63999], ColumnMark(column(1), 0));
  // Far off in every direction: nothing is written, and nothing breaks.
  std::fill(virtual_screen_.begin(), virtual_screen_.end(), 0);
  DrawPictureScaled(8, 0, 0, 129, 129);
  DrawPictureScaled(8, 65535, 65535, 129, 129);
  DrawPictureZoomed(8, 0, 0, 65535);
  // Of the first, rows 51..100 land (101 x 323 from offset -16482): offsets 0..15840.
  EXPECT_EQ(std::count(virtual_screen_.begin(), virtual_screen_.end(), 0), 64000 - 15841);
  EXPECT_NE(virtual_screen_[15840], 0);
}
}  // namespace
