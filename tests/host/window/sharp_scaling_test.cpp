// Sharp scaling: each source pixel a block of the same whole number of
// output pixels, single mixed pixels between blocks; and the window's
// software painter, read back from SDL's dummy window, drawing exactly that.
#include "host/window/sharp_scaling.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/window/changed_rows.h"
#include "host/window/live_geometry.h"
#include "host/window/pixel_rows.h"
#include "host/window/surface_painter.h"

namespace host {
namespace {

TEST(SharpTaps, SmallCasesByHand) {
  struct Case {
    int from, to;
    std::vector<ScaleTap> expected;
  };
  const Case cases[] = {
      // A whole multiple: plain repetition.
      {2, 6, {{0, 0}, {0, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 0}}},
      // 2.5 a pixel: two whole pixels each and one mixed halfway between.
      {2, 5, {{0, 0}, {0, 0}, {0, 128}, {1, 0}, {1, 0}}},
      // 4/3 a pixel: one mixed pixel for three sources, the edge a third of the way from its right side.
      {3, 4, {{0, 0}, {1, 0}, {1, 85}, {2, 0}}},
      // Below one pixel each: the source under each centre.
      {4, 2, {{1, 0}, {3, 0}}},
      {3, 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SharpTaps(c.from, c.to), c.expected) << c.from << " -> " << c.to;
}

TEST(SharpTaps, EverySourcePixelGetsTheSameWholeBlockAndNoTwoMixedPixelsTouch) {
  for (const int from : {200, 320, 400, 720}) {
    for (int to = from; to <= 5120; ++to) {
      const std::vector<ScaleTap> taps = SharpTaps(from, to);
      std::vector<int> own(from, 0);
      int source = 0;
      bool mixed_before = false;
      for (const ScaleTap& tap : taps) {
        if (tap.weight == 0) {
          ASSERT_GE(tap.source, source) << from << " -> " << to;
          source = tap.source;
          ++own[tap.source];
          mixed_before = false;
        } else {
          ASSERT_FALSE(mixed_before) << from << " -> " << to;
          ASSERT_EQ(tap.source, source) << from << " -> " << to;
          ASSERT_LT(tap.weight, kFullWeight);
          mixed_before = true;
        }
      }
      for (int i = 0; i < from; ++i) ASSERT_EQ(own[i], to / from) << from << " -> " << to << " at " << i;
    }
  }
}

TEST(PackRow, EachPixelsColoursGoWhereTheLayoutSays) {
  const std::vector<uint8_t> rgb = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99};
  struct Case {
    PixelLayout layout;
    std::vector<uint32_t> expected;
  };
  const Case cases[] = {
      {{16, 8, 0, 0}, {0x112233, 0x445566, 0x778899}},
      {{16, 8, 0, 0xFF000000}, {0xFF112233, 0xFF445566, 0xFF778899}},
      {{0, 8, 16, 0}, {0x332211, 0x665544, 0x998877}},
      {{24, 16, 8, 0xFF}, {0x112233FF, 0x445566FF, 0x778899FF}},
  };
  for (const Case& c : cases) {
    for (int count = 0; count <= 3; ++count) {
      std::vector<uint32_t> out(3, 0);
      PackRow(rgb.data(), count, c.layout, out.data());
      for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(out[x], x < count ? c.expected[x] : 0u) << c.layout.red_shift << " " << count << " " << x;
      }
    }
  }
}

TEST(MixPixels, EachByteOnItsOwnRounded) {
  struct Case {
    uint32_t a, b;
    int weight;
    uint32_t expected;
  };
  const Case cases[] = {
      {0x00000000, 0xFFFFFFFF, 1, 0x01010101},  // never all of one side
      {0x00000000, 0xFFFFFFFF, 255, 0xFEFEFEFE},
      {0xFF000000, 0x00FF0000, 128, 0x80800000},  // 127.5 rounds up
      {0x10203040, 0x10203040, 77, 0x10203040},   // one colour stays itself
      {0x00FF00FF, 0xFF00FF00, 64, 0x40BF40BF},
  };
  for (const Case& c : cases) EXPECT_EQ(MixPixels(c.a, c.b, c.weight), c.expected) << std::hex << c.a;
}

// Pixels that differ in every byte from their neighbours.
std::vector<uint32_t> Stripes(int count) {
  std::vector<uint32_t> pixels;
  for (int i = 0; i < count; ++i) pixels.push_back(0x01030507u * static_cast<uint32_t>(i * 37 + 11));
  return pixels;
}

TEST(WidenRow, EveryColumnIsItsTapAndNothingPastTheRowIsWritten) {
  constexpr uint32_t kUntouched = 0xDEADBEEF;
  for (const int from : {3, 7, 320, 720}) {
    const std::vector<uint32_t> in = Stripes(from);
    for (const int to : {from / 2, from, from + 1, 2 * from - 1, 2 * from, 3 * from + 2, 4 * from,
                         5 * from + 1, 8 * from + from / 2, 17 * from}) {
      const std::vector<ScaleTap> taps = SharpTaps(from, to);
      std::vector<uint32_t> out(static_cast<size_t>(to) + 8, kUntouched);
      WidenRow(in.data(), taps, BlocksOf(taps, from), out.data());
      for (int x = 0; x < to; ++x) {
        const ScaleTap& tap = taps[x];
        const uint32_t expected =
            tap.weight == 0 ? in[tap.source] : MixPixels(in[tap.source], in[tap.source + 1], tap.weight);
        ASSERT_EQ(out[x], expected) << from << " -> " << to << " at " << x;
      }
      for (int x = to; x < to + 8; ++x) ASSERT_EQ(out[x], kUntouched) << from << " -> " << to << " at " << x;
    }
  }
}

TEST(MixRows, EveryPixelAsMixPixelsMakesIt) {
  const std::vector<uint32_t> a = Stripes(11);
  std::vector<uint32_t> b = Stripes(12);
  b.erase(b.begin());
  for (const int weight : {1, 100, 128, 255}) {
    for (int count = 0; count <= 11; ++count) {
      std::vector<uint32_t> out(12, 0);
      MixRows(a.data(), b.data(), weight, out.data(), count);
      for (int x = 0; x < count; ++x) ASSERT_EQ(out[x], MixPixels(a[x], b[x], weight)) << weight << " " << x;
      for (int x = count; x < 12; ++x) ASSERT_EQ(out[x], 0u) << "past " << count;
    }
  }
}

TEST(ChangedAreas, EveryOutputRowThatShowsAChangedSourceRowIsHandedOn) {
  // 4 source rows on 10 output rows: 0 0 (0|1) 1 1 2 2 (2|3) 3 3, the view 7 columns at (5, 20).
  const std::vector<ScaleTap> rows = SharpTaps(4, 10);
  ASSERT_EQ(rows[2].weight, 128);
  ASSERT_EQ(rows[7].weight, 128);
  const ViewRect view{5, 20, 7, 10};
  struct Case {
    const char* what;
    std::vector<bool> changed;
    std::vector<ViewRect> expected;
  };
  const Case cases[] = {
      {"nothing", {false, false, false, false}, {}},
      {"everything", {true, true, true, true}, {{5, 20, 7, 10}}},
      {"the first row and the mixed row after it", {true, false, false, false}, {{5, 20, 7, 3}}},
      {"the last row and the mixed row before it", {false, false, false, true}, {{5, 27, 7, 3}}},
      {"a row with a mixed row above it only", {false, true, false, false}, {{5, 22, 7, 3}}},
      {"a row with a mixed row below it only", {false, false, true, false}, {{5, 25, 7, 3}}},
      {"two apart: two areas", {true, false, false, true}, {{5, 20, 7, 3}, {5, 27, 7, 3}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ChangedAreas(rows, c.changed, view), c.expected) << c.what;
}

// A window on SDL's dummy video driver, whose surface is the screenshot.
class DummyWindow {
 public:
  DummyWindow(int width, int height) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    window_ = SDL_CreateWindow("test", 0, 0, width, height, 0);
  }
  ~DummyWindow() {
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  DummyWindow(const DummyWindow&) = delete;
  DummyWindow& operator=(const DummyWindow&) = delete;

  SDL_Window* Get() const { return window_; }
  // The surface's pixel as 0xRRGGBB.
  uint32_t At(int x, int y) const {
    const SDL_Surface* surface = SDL_GetWindowSurface(window_);
    const uint32_t pixel = *reinterpret_cast<const uint32_t*>(
        static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch + 4 * x);
    uint8_t r = 0, g = 0, b = 0;
    SDL_GetRGB(pixel, surface->format, &r, &g, &b);
    return (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
  }

 private:
  SDL_Window* window_ = nullptr;
};

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

// A frame (graphics 320x200 or text 720x400) of white and black pixels in a
// chequerboard, white at the top left.
platform::Frame Chequerboard(bool graphics) {
  platform::Frame frame;
  frame.MakeBlack(graphics);
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      if ((x + y) % 2 == 0) std::fill_n(&frame.rgb[(static_cast<size_t>(y) * frame.width + x) * 3], 3, 255);
    }
  }
  return frame;
}

// Where a line of the picture fails to be `count` blocks of `block` pixels of
// alternating white and black, at most one pixel of neither colour between
// two; empty when it is.
std::string BlockFault(const std::vector<uint32_t>& line, int count, int block) {
  int blocks = 0;
  size_t at = 0;
  const uint32_t first = line.front();
  while (at < line.size()) {
    if (blocks > 0 && line[at] != kWhite && line[at] != kBlack) ++at;  // one mixed pixel
    const uint32_t colour = blocks % 2 == 0 ? first : first ^ kWhite;
    int length = 0;
    for (; at < line.size() && line[at] == colour; ++at) ++length;
    if (length != block) {
      return "block " + std::to_string(blocks) + " is " + std::to_string(length) + " pixels, ending at " +
             std::to_string(at);
    }
    ++blocks;
  }
  return blocks == count ? "" : std::to_string(blocks) + " blocks";
}

TEST(SurfacePainter, EachPixelIsAnEvenBlockAndTheBordersAreBlack) {
  struct Case {
    bool graphics;
    int width, height;
    Scaling scaling;
    ViewRect picture;
    int block_width, block_height;
  };
  const Case cases[] = {
      {true, 1000, 700, Scaling::kSharp, {33, 0, 933, 700}, 2, 3},             // 2.9 x 3.5
      {true, 1280, 1024, Scaling::kSharp, {0, 32, 1280, 960}, 4, 4},           // rows 4.8
      {true, 960, 720, Scaling::kSharp, {0, 0, 960, 720}, 3, 3},               // the default window: rows 3.6
      {true, 1920, 1080, Scaling::kSharp, {240, 0, 1440, 1080}, 4, 5},         // full screen: 4.5 x 5.4
      {false, 960, 720, Scaling::kSharp, {0, 0, 960, 720}, 1, 1},              // the text screen: 1.33 x 1.8
      {true, 1000, 700, Scaling::kWholeMultiples, {180, 50, 640, 600}, 2, 3},  // pixels 1.5 times as tall
      {true, 1280, 1024, Scaling::kWholeMultiples, {0, 112, 1280, 800}, 4, 4},    // square pixels
      {true, 1920, 1080, Scaling::kWholeMultiples, {320, 40, 1280, 1000}, 4, 5},  // 1.25 times as tall
      {false, 1920, 1080, Scaling::kWholeMultiples, {240, 140, 1440, 800}, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.graphics ? "graphics" : "text") + " at " + std::to_string(c.width) + "x" +
                 std::to_string(c.height) + (c.scaling == Scaling::kSharp ? " sharp" : " whole multiples"));
    const platform::Frame frame = Chequerboard(c.graphics);
    const DummyWindow window(c.width, c.height);
    ASSERT_NE(window.Get(), nullptr) << SDL_GetError();
    SurfacePainter painter(window.Get(), c.scaling);
    ASSERT_TRUE(painter.Usable());
    painter.Paint(frame, nullptr);
    const ViewRect& p = c.picture;
    ASSERT_EQ(PictureRect(c.width, c.height, frame.width, frame.height, c.scaling), p);
    int rows_checked = 0;
    for (int y = 0; y < c.height; ++y) {
      std::vector<uint32_t> line;
      for (int x = 0; x < c.width; ++x) {
        const bool inside = x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height;
        if (!inside) {
          ASSERT_EQ(window.At(x, y), kBlack) << "border at " << x << ", " << y;
        } else {
          line.push_back(window.At(x, y));
        }
      }
      // A row of the source's own colours (not one mixed between two rows).
      if (line.empty() || (line.front() != kWhite && line.front() != kBlack)) continue;
      ASSERT_EQ(BlockFault(line, frame.width, c.block_width), "") << "row " << y;
      ++rows_checked;
    }
    EXPECT_EQ(rows_checked, frame.height * c.block_height);
    int columns_checked = 0;
    for (int x = p.x; x < p.x + p.width; ++x) {
      std::vector<uint32_t> line;
      for (int y = p.y; y < p.y + p.height; ++y) line.push_back(window.At(x, y));
      if (line.front() != kWhite && line.front() != kBlack) continue;
      ASSERT_EQ(BlockFault(line, frame.height, c.block_height), "") << "column " << x;
      ++columns_checked;
    }
    EXPECT_EQ(columns_checked, frame.width * c.block_width);
  }
}

}  // namespace
}  // namespace host
