/*
 * Encodes one picture into a byte vector by routing libpng's output and errors through callbacks.
 * EncodePng owns an Encoding that libpng carries as both its error and its I/O pointer: Append
 * adds to the vector behind it, while OnError fills its message and jumps back into Encode. The
 * caller gets either a whole PNG or an empty vector with a message.
 */
#include "host/png/png_encoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace host {
namespace {

constexpr int kPaletteEntries = 256;

// libpng reports an error by longjmp; its message is kept for the caller.
struct Encoding {
  std::vector<uint8_t>* bytes;
  char message[200] = {};
};

void OnError(png_structp png, png_const_charp message) {
  auto* encoding = static_cast<Encoding*>(png_get_error_ptr(png));
  std::snprintf(encoding->message, sizeof encoding->message, "%s", message);
  // libpng requires that an error handler does not return, so control goes to the setjmp in
  // Encode.
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void Append(png_structp png, png_bytep data, png_size_t size) {
  auto* encoding = static_cast<Encoding*>(png_get_io_ptr(png));
  encoding->bytes->insert(encoding->bytes->end(), data, data + size);
}

void Flush(png_structp) {}

// The libpng calls live here without C++ objects of their own, so the
// longjmp of an error skips no destructor.
bool Encode(const PngPicture& picture, Encoding* encoding) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, encoding, OnError, OnWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // Must be set before the calls below, since an error in any of them lands here and frees both
  // structures.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, encoding, Append, Flush);
  const bool indexed = picture.palette != nullptr;
  png_set_IHDR(png, info, picture.width, picture.height, 8,
               indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (indexed) {
    png_color entries[kPaletteEntries];
    for (int i = 0; i < kPaletteEntries; ++i) {
      // Entry 255 reads bytes 765 to 767, so the palette must hold 768 bytes.
      entries[i].red = picture.palette[3 * i];
      entries[i].green = picture.palette[3 * i + 1];
      entries[i].blue = picture.palette[3 * i + 2];
    }
    png_set_PLTE(png, info, entries, kPaletteEntries);
  }
  if (picture.compression_level >= 0) png_set_compression_level(png, picture.compression_level);
  png_write_info(png, info);
  // Rows are packed without padding: a width of 320 takes 320 bytes indexed, 960 in RGB.
  const size_t row_bytes = static_cast<size_t>(picture.width) * (indexed ? 1 : 3);
  for (uint32_t y = 0; y < picture.height; ++y) {
    png_write_row(png, const_cast<png_bytep>(picture.pixels + y * row_bytes));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string EncodePng(const PngPicture& picture, std::vector<uint8_t>* bytes) {
  bytes->clear();
  Encoding encoding{bytes};
  if (Encode(picture, &encoding)) return {};
  // An error midway leaves the chunks already appended, so they are dropped.
  bytes->clear();
  return std::string("cannot encode a PNG: ") +
         (encoding.message[0] != 0 ? encoding.message : "out of memory");
}

}  // namespace host
