/*
 * Encodes small pictures with two encoders and decodes the results with libpng, so the pixels are
 * judged by an independent reader. EncodePng takes RGB or palette pictures described by a
 * PngPicture, while RgbPngEncoder is an object that takes bare RGB and can be used again. Both
 * return an error line, empty on success, and leave the caller's vector empty when they refuse a
 * picture.
 */
#include "host/png/png_encoder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/png/rgb_png_encoder.h"

namespace {

// Decodes with libpng's simplified reader into 8-bit RGB.
std::vector<uint8_t> DecodeRgb(const std::vector<uint8_t>& png, uint32_t* width, uint32_t* height) {
  // A failed read returns an empty vector and leaves width and height alone, so callers set them
  // to 0 first.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
  // Set after the header is read and before the size is taken, since PNG_IMAGE_SIZE depends on it:
  // 3x2 pixels in RGB need 18 bytes.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  *width = image.width;
  *height = image.height;
  return rgb;
}

TEST(PngEncoder, RgbAndIndexedPicturesDecodeToTheirPixels) {
  const std::vector<uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90};
  std::array<uint8_t, 768> palette{};
  palette[3] = 200;  // entry 1: red 200
  palette[8] = 100;  // entry 2: blue 100
  const std::vector<uint8_t> indices = {0, 1, 2, 1, 0, 2};
  std::vector<uint8_t> expected_indexed;
  // Looks each index up by hand, three bytes to an entry: index 2 reads palette bytes 6 to 8 and
  // gives 0, 0, 100.
  for (uint8_t index : indices) {
    for (int k = 0; k < 3; ++k) expected_indexed.push_back(palette[3 * index + k]);
  }
  struct Case {
    host::PngPicture picture;
    std::vector<uint8_t> decoded;
  };
  const Case cases[] = {
      {{3, 2, rgb.data(), nullptr, 1}, rgb},
      {{3, 2, indices.data(), palette.data(), -1}, expected_indexed},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> png;
    ASSERT_EQ(host::EncodePng(c.picture, &png), "");
    uint32_t width = 0;
    uint32_t height = 0;
    EXPECT_EQ(DecodeRgb(png, &width, &height), c.decoded);
    EXPECT_EQ(width, 3u);
    EXPECT_EQ(height, 2u);
  }
}

// libpng's own "libpng error: ..." never reaches the terminal; the caller gets one line.
TEST(PngEncoder, AnErrorIsTheCallersLineAndLibpngPrintsNothing) {
  const uint8_t pixel[3] = {};
  std::vector<uint8_t> png{1, 2, 3};
  testing::internal::CaptureStderr();
  // A width of 0 forces the error. The capture spans just this call, so whatever is printed comes
  // from the encoding.
  const std::string error = host::EncodePng({0, 1, pixel, nullptr, -1}, &png);
  const std::string printed = testing::internal::GetCapturedStderr();
  // Finding the prefix at position 0 pins the start of the line and leaves the reason after it
  // open.
  EXPECT_EQ(error.rfind("cannot encode a PNG: ", 0), 0u) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
  EXPECT_EQ(printed, "");
  EXPECT_TRUE(png.empty());
}

// Calls colour for each byte, row by row, with k as 0 red, 1 green, 2 blue. It is a plain function
// pointer, so the lambdas passed in can't capture.
std::vector<uint8_t> RgbPicture(uint32_t width, uint32_t height,
                                uint8_t (*colour)(uint32_t x, uint32_t y, int k)) {
  std::vector<uint8_t> rgb;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      for (int k = 0; k < 3; ++k) rgb.push_back(colour(x, y, k));
    }
  }
  return rgb;
}

// Decoded by libpng, which also checks every chunk's CRC: the frames' own
// encoder gives back each picture's pixels exactly, flat or noisy, of any size.
TEST(RgbPngEncoder, PicturesDecodeToTheirPixels) {
  struct Case {
    uint32_t width;
    uint32_t height;
    uint8_t (*colour)(uint32_t x, uint32_t y, int k);
  };
  const Case cases[] = {
      {1, 1, [](uint32_t, uint32_t, int k) { return static_cast<uint8_t>(40 * k + 7); }},
      // Flat areas of a few colours, as the demo draws.
      {320, 200,
       [](uint32_t x, uint32_t y, int k) { return static_cast<uint8_t>((x / 40 + y / 25) * 60 + k); }},
      // Noise, which deflate cannot shorten.
      {37, 23,
       [](uint32_t x, uint32_t y, int k) {
         // Unsigned arithmetic wraps at 32 bits by definition, so the noise is the same on each
         // run.
         return static_cast<uint8_t>((x * 2654435761u + y * 40503u + k * 97u) >> 11);
       }},
      {720, 400,
       [](uint32_t x, uint32_t y, int) {
         // A grid of 9x16 cells, each a grey block 8 wide and 14 high with black to its right and
         // below.
         return static_cast<uint8_t>((x % 9 < 8 && y % 16 < 14) ? 170 : 0);
       }},
  };
  // One encoder serves all the sizes in turn, so data left over from 320x200 would spoil the
  // smaller 37x23 after it.
  host::RgbPngEncoder encoder;
  for (const Case& c : cases) {
    const std::vector<uint8_t> rgb = RgbPicture(c.width, c.height, c.colour);
    std::vector<uint8_t> png;
    ASSERT_EQ(encoder.Encode(rgb.data(), c.width, c.height, &png), "") << c.width << "x" << c.height;
    uint32_t width = 0;
    uint32_t height = 0;
    EXPECT_EQ(DecodeRgb(png, &width, &height), rgb) << c.width << "x" << c.height;
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
  }
}

TEST(RgbPngEncoder, APictureWithoutPixelsIsRefused) {
  const uint8_t pixel[3] = {};
  host::RgbPngEncoder encoder;
  std::vector<uint8_t> png{1, 2, 3};
  // The 0x1 is width by height, not a hexadecimal number.
  EXPECT_EQ(encoder.Encode(pixel, 0, 1, &png), "cannot encode a PNG of 0x1 pixels");
  EXPECT_TRUE(png.empty());
}

}  // namespace
