#include "tools/zwermgfx/png_io.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace zwermgfx {
namespace {

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// libpng reports errors by longjmp; the message is kept here for the caller.
struct ErrorSink {
  char message[200] = {};
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
  std::snprintf(sink->message, sizeof(sink->message), "%s", message);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// The libpng calls live in functions without C++ objects of their own, so the
// longjmp of an error skips no destructor.
bool ReadPixels(FILE* file, uint32_t max_pixels, PngImage* image, ErrorSink* sink, bool* too_large) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, sink, OnPngError, OnPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  png_bytep* volatile rows = nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    delete[] rows;
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  image->width = png_get_image_width(png, info);
  image->height = png_get_image_height(png, info);
  if (static_cast<uint64_t>(image->width) * image->height > max_pixels) {
    *too_large = true;
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  const int colour_type = png_get_color_type(png, info);
  image->indexed = colour_type == PNG_COLOR_TYPE_PALETTE;
  if (image->indexed) {
    png_colorp entries = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &entries, &count);
    image->palette_entries = count;
    for (int i = 0; i < count && i < 256; ++i) {
      image->palette[3 * i] = entries[i].red;
      image->palette[3 * i + 1] = entries[i].green;
      image->palette[3 * i + 2] = entries[i].blue;
    }
    png_set_packing(png);
  } else {
    png_set_strip_16(png);
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const size_t row_bytes = png_get_rowbytes(png, info);
  const size_t expected = image->indexed ? image->width : static_cast<size_t>(image->width) * 4;
  if (row_bytes != expected) png_error(png, "unsupported pixel layout");
  std::vector<uint8_t>& target = image->indexed ? image->indices : image->rgba;
  target.resize(row_bytes * image->height);
  rows = new png_bytep[image->height];
  for (uint32_t y = 0; y < image->height; ++y) rows[y] = target.data() + y * row_bytes;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  delete[] rows;
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

bool WritePixels(FILE* file, uint32_t width, uint32_t height, const uint8_t* indices, const uint8_t* palette,
                 ErrorSink* sink) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, sink, OnPngError, OnPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color entries[256];
  for (int i = 0; i < 256; ++i) {
    entries[i].red = palette[3 * i];
    entries[i].green = palette[3 * i + 1];
    entries[i].blue = palette[3 * i + 2];
  }
  png_set_PLTE(png, info, entries, 256);
  png_write_info(png, info);
  for (uint32_t y = 0; y < height; ++y) png_write_row(png, indices + static_cast<size_t>(y) * width);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

PngStatus ReadPng(const std::string& path, uint32_t max_pixels, PngImage& image, std::string& error) {
  image = PngImage{};
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    error = path + ": cannot be opened";
    return PngStatus::kError;
  }
  unsigned char signature[8] = {};
  if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
    error = path + ": not a PNG file";
    return PngStatus::kError;
  }
  std::rewind(file.get());
  ErrorSink sink;
  bool too_large = false;
  if (ReadPixels(file.get(), max_pixels, &image, &sink, &too_large)) return PngStatus::kOk;
  if (too_large) {
    error = path + ": " + std::to_string(image.width) + "x" + std::to_string(image.height) + " is too large";
    return PngStatus::kTooLarge;
  }
  error = path + ": unreadable PNG (" + (sink.message[0] != 0 ? sink.message : "out of memory") + ")";
  return PngStatus::kError;
}

bool WriteIndexedPng(const std::string& path, uint32_t width, uint32_t height,
                     const std::vector<uint8_t>& indices, const std::array<uint8_t, 768>& palette,
                     std::string& error) {
  if (indices.size() != static_cast<size_t>(width) * height) {
    error = path + ": pixel count does not match the size";
    return false;
  }
  FilePtr file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    error = path + ": cannot be created";
    return false;
  }
  ErrorSink sink;
  if (!WritePixels(file.get(), width, height, indices.data(), palette.data(), &sink)) {
    error = path + ": PNG write failed (" + sink.message + ")";
    return false;
  }
  if (std::fclose(file.release()) != 0) {
    error = path + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace zwermgfx
