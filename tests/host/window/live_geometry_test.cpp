#include "host/window/live_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace host {
namespace {

TEST(FittingScale, LargestScaleUpToTheAskedOneThatFitsTheUsableArea) {
  struct Case {
    int scale, usable_width, usable_height, expected;
  };
  const Case cases[] = {
      {3, 1920, 1080, 3},   // fits as asked
      {16, 1280, 1024, 4},  // 1280x960
      {16, 1920, 1050, 4},  // the height decides: 5 would be 1200 tall
      {16, 3840, 2160, 9},  // 2880x2160
      {4, 1279, 1024, 3},   // one pixel short
      {16, 300, 200, 1},    // smaller than one 320x240 window: still scale 1
      {16, 0, 0, 16},       // no usable area known: as asked
      {5, -1, 768, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FittingScale(c.scale, c.usable_width, c.usable_height), c.expected)
        << c.scale << " in " << c.usable_width << "x" << c.usable_height;
  }
}

struct LetterboxCase {
  int width, height;
  ViewRect expected;
};

TEST(LetterboxRect, FitsTheLargest4To3PictureCentredInTheOutput) {
  const LetterboxCase cases[] = {
      {960, 720, {0, 0, 960, 720}},        // the default window: exactly 4:3
      {320, 240, {0, 0, 320, 240}},        // scale 1
      {1920, 1080, {240, 0, 1440, 1080}},  // wide screen: bars left and right
      {900, 400, {183, 0, 533, 400}},      // 533.33 rounds down, the odd pixel goes right
      {400, 700, {0, 200, 400, 300}},      // tall: bars above and below
      {1000, 1000, {0, 125, 1000, 750}},
      {641, 480, {0, 0, 640, 480}},  // one column spare: no room to centre it
      {101, 100, {0, 12, 101, 76}},  // 75.75 rounds up
      {1, 1, {0, 0, 1, 1}},
      {0, 480, {}},
      {640, -1, {}},
  };
  for (const LetterboxCase& c : cases) {
    EXPECT_EQ(LetterboxRect(c.width, c.height), c.expected) << c.width << "x" << c.height;
  }
}

TEST(LetterboxRect, PixelsAreOneAndAFifthTimesAsTallAsWideInAnyOutput) {
  for (int width = 50; width <= 2000; width += 37) {
    for (int height = 50; height <= 2000; height += 41) {
      const ViewRect r = LetterboxRect(width, height);
      ASSERT_TRUE(r.width == width || r.height == height) << width << "x" << height;
      ASSERT_LE(r.x + r.width, width);
      ASSERT_LE(r.y + r.height, height);
      ASSERT_LE(r.x * 2, width - r.width);
      ASSERT_GE(r.x * 2 + 1, width - r.width);
      ASSERT_LE(r.y * 2, height - r.height);
      ASSERT_GE(r.y * 2 + 1, height - r.height);
      // 320x200 pixels stretched to the rectangle: height / 200 over width / 320,
      // within the rounding of one pixel on the computed side.
      const double pixel_shape = (r.height / 200.0) / (r.width / 320.0);
      ASSERT_NEAR(pixel_shape, 1.2, 1.2 * 1.0 / std::min(r.width, r.height)) << width << "x" << height;
    }
  }
}

}  // namespace
}  // namespace host
