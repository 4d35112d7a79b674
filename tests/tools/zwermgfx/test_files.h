#pragma once
// PNG fixtures and an in-process run for the zwermgfx tests, with the
// support library's folders and files.

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_files.h"
#include "tests/support/test_folder.h"
#include "tools/zwermgfx/commands.h"
#include "tools/zwermgfx/png_io.h"

namespace zwermgfx {

using test_support::ReadBytes;
using test_support::TestFolder;
using test_support::WriteBytes;

// A PNG that is not indexed, in one of libpng's simplified formats
// (PNG_FORMAT_RGB, _RGBA, _GRAY, _GA), from the matching bytes per pixel.
inline bool WriteDirectPng(const std::string& path, uint32_t width, uint32_t height,
                           const std::vector<uint8_t>& rgb, uint32_t format = PNG_FORMAT_RGB) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = format;
  return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

struct CommandRun {
  int code;
  std::string out, err;
};

inline CommandRun Zwermgfx(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int code = RunZwermgfx(args, out, err);
  return {code, out.str(), err.str()};
}

inline int LineCount(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// An indexed picture whose palette holds 6-bit values scaled to 8 bits, as the generator writes them.
struct IndexedFixture {
  uint32_t width, height;
  std::vector<uint8_t> indices;
  std::array<uint8_t, 768> palette;
};

inline IndexedFixture MakeIndexed(uint32_t width, uint32_t height, int seed) {
  IndexedFixture f{width, height, std::vector<uint8_t>(width * height), {}};
  for (size_t i = 0; i < f.indices.size(); ++i) f.indices[i] = static_cast<uint8_t>((i * 13 + seed) % 251);
  for (size_t i = 0; i < 768; ++i) f.palette[i] = DacTo8Bit(static_cast<uint8_t>((i * 5 + seed) % 64));
  return f;
}

inline void WriteFixture(const std::string& path, const IndexedFixture& f) {
  std::string error;
  ASSERT_TRUE(WriteIndexedPng(path, f.width, f.height, f.indices, f.palette, error)) << error;
}

}  // namespace zwermgfx
