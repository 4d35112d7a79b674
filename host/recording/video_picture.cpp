#include "host/recording/video_picture.h"

#include <cstring>

namespace host {
namespace {

// BT.709 at limited range (Y' 16..235, Cb and Cr 16..240) in 16-bit fixed
// point: Y' = 16 + 219/255 (0.2126 R + 0.7152 G + 0.0722 B), and Cb and Cr
// 224/255 of B - Y and R - Y over 1.8556 and 1.5748. Each chroma row sums to 0,
// so grey stays exactly at 128.
constexpr int32_t kYr = 11966, kYg = 40254, kYb = 4064;
constexpr int32_t kCbR = -6596, kCbG = -22189, kCbB = 28785;
constexpr int32_t kCrR = 28785, kCrG = -26145, kCrB = -2640;
constexpr int32_t kHalf = 1 << 15;

uint8_t Fixed(int32_t offset, int32_t sum) { return static_cast<uint8_t>(offset + ((sum + kHalf) >> 16)); }

// For each of to cells, the one of from cells under its centre.
std::vector<int> NearestSources(int from, int to) {
  std::vector<int> sources(static_cast<size_t>(to));
  for (int i = 0; i < to; ++i) sources[i] = NearestSource(i, from, to);
  return sources;
}

}  // namespace

std::vector<uint8_t> ScaleNearest(const RgbView& picture, int width, int height) {
  std::vector<uint8_t> out(static_cast<size_t>(width) * height * 3);
  const std::vector<int> columns = NearestSources(picture.width, width);
  for (int y = 0; y < height; ++y) {
    const uint8_t* in =
        picture.pixels + static_cast<size_t>(NearestSource(y, picture.height, height)) * picture.width * 3;
    uint8_t* row = &out[static_cast<size_t>(y) * width * 3];
    for (int x = 0; x < width; ++x) std::memcpy(row + 3 * x, in + 3 * columns[x], 3);
  }
  return out;
}

void ScaleToYuv420(const RgbView& picture, int width, int height, uint8_t* planes) {
  // The picture's own pixels converted once.
  const size_t pixels = static_cast<size_t>(picture.width) * picture.height;
  std::vector<uint8_t> y(pixels), cb(pixels), cr(pixels);
  for (size_t i = 0; i < pixels; ++i) {
    const int32_t r = picture.pixels[3 * i], g = picture.pixels[3 * i + 1], b = picture.pixels[3 * i + 2];
    y[i] = Fixed(16, kYr * r + kYg * g + kYb * b);
    cb[i] = Fixed(128, kCbR * r + kCbG * g + kCbB * b);
    cr[i] = Fixed(128, kCrR * r + kCrG * g + kCrB * b);
  }
  const std::vector<int> columns = NearestSources(picture.width, width);
  const std::vector<int> rows = NearestSources(picture.height, height);

  // Most rows repeat the one above: a copy instead of a gather.
  uint8_t* out = planes;
  for (int row = 0; row < height; ++row, out += width) {
    if (row > 0 && rows[row] == rows[row - 1]) {
      std::memcpy(out, out - width, static_cast<size_t>(width));
      continue;
    }
    const uint8_t* in = &y[static_cast<size_t>(rows[row]) * picture.width];
    for (int x = 0; x < width; ++x) out[x] = in[columns[x]];
  }
  const int chroma_width = width / 2;
  for (const std::vector<uint8_t>* plane : {&cb, &cr}) {
    for (int row = 0; row < height / 2; ++row, out += chroma_width) {
      const int top = rows[2 * row], bottom = rows[2 * row + 1];
      if (row > 0 && top == rows[2 * row - 2] && bottom == rows[2 * row - 1]) {
        std::memcpy(out, out - chroma_width, static_cast<size_t>(chroma_width));
        continue;
      }
      const uint8_t* upper = &(*plane)[static_cast<size_t>(top) * picture.width];
      const uint8_t* lower = &(*plane)[static_cast<size_t>(bottom) * picture.width];
      for (int x = 0; x < chroma_width; ++x) {
        const int left = columns[2 * x], right = columns[2 * x + 1];
        out[x] = static_cast<uint8_t>((upper[left] + upper[right] + lower[left] + lower[right] + 2) >> 2);
      }
    }
  }
}

}  // namespace host
