/*
 * Moves pictures between PNG files and memory. ReadPng loads the whole file, checks the signature
 * and lets ReadPixels decode from that buffer; a Decoding carries the read position and any libpng
 * message between the callbacks and ReadPng. Indexed files fill indices and palette, the others
 * fill rgba. WriteIndexedPng goes the other way, encoding in memory before it touches the output
 * path.
 */
#include "tools/zwermgfx/png_io.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "host/files/input_file.h"
#include "host/files/output_file.h"
#include "host/png/png_encoder.h"

namespace zwermgfx {
namespace {

// A picture a library can hold has at most 65 525 pixels, about 512 KiB even
// as 16-bit RGBA before compression; this leaves ample room for metadata.
constexpr uint64_t kLargestPngBytes = 16 << 20;
constexpr size_t kSignatureBytes = 8;

// libpng reports errors by longjmp; the message is kept here for the caller.
// The file's bytes are read from memory.
struct Decoding {
  const std::vector<uint8_t>* bytes;
  size_t at = 0;
  char message[200] = {};
};

// Must not return, as libpng requires of an error handler; the jump lands at the setjmp in
// ReadPixels. A message longer than 199 characters is cut.
void OnPngError(png_structp png, png_const_charp message) {
  auto* decoding = static_cast<Decoding*>(png_get_error_ptr(png));
  std::snprintf(decoding->message, sizeof(decoding->message), "%s", message);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void ReadFromMemory(png_structp png, png_bytep data, png_size_t size) {
  auto* decoding = static_cast<Decoding*>(png_get_io_ptr(png));
  // Subtracting from the size can't wrap, since the position never exceeds it: with 100 bytes and
  // at 90, a request for 16 finds 10 left and fails.
  if (decoding->bytes->size() - decoding->at < size) png_error(png, "the file ends too soon");
  std::memcpy(data, decoding->bytes->data() + decoding->at, size);
  decoding->at += size;
}

// The libpng calls live in functions without C++ objects of their own, so the
// longjmp of an error skips no destructor.
bool ReadPixels(Decoding* decoding, uint32_t max_pixels, PngImage* image, bool* too_large) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, decoding, OnPngError, OnPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // volatile because it is assigned after setjmp and read again after a longjmp, when a plain
  // local could hold a stale value. Null until then, which delete[] accepts.
  png_bytep* volatile rows = nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    delete[] rows;
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, decoding, ReadFromMemory);
  png_read_info(png, info);
  image->width = png_get_image_width(png, info);
  image->height = png_get_image_height(png, info);
  // Widened to 64 bits first: 65536 x 65536 would come out as 0 in 32 bits and pass.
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
    // Spreads 1, 2 and 4-bit indices to one byte per pixel.
    png_set_packing(png);
  } else {
    // Together these give four bytes per pixel; the filler goes just to pictures without alpha, so
    // an 8-bit grey 0x80 becomes 80 80 80 FF.
    png_set_strip_16(png);
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(png);
  // Applies the transformations to info, so the row size read next is the converted one.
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

}  // namespace

PngStatus ReadPng(const std::string& path, uint32_t max_pixels, PngImage& image, std::string& error) {
  image = PngImage{};
  std::vector<uint8_t> bytes;
  if (error = host::ReadInputFile(path, {"PNG picture", kLargestPngBytes}, &bytes); !error.empty()) {
    return PngStatus::kUnreadable;
  }
  if (bytes.size() < kSignatureBytes || png_sig_cmp(bytes.data(), 0, kSignatureBytes) != 0) {
    error = path + ": not a PNG file";
    return PngStatus::kError;
  }
  Decoding decoding{&bytes};
  bool too_large = false;
  if (ReadPixels(&decoding, max_pixels, &image, &too_large)) return PngStatus::kOk;
  if (too_large) {
    error = path + ": " + std::to_string(image.width) + "x" + std::to_string(image.height) + " is too large";
    return PngStatus::kTooLarge;
  }
  // An empty message means a libpng structure could not be created, since OnPngError stores its
  // text before it jumps.
  error = path + ": unreadable PNG (" + (decoding.message[0] != 0 ? decoding.message : "out of memory") + ")";
  return PngStatus::kError;
}

bool WriteIndexedPng(const std::string& path, uint32_t width, uint32_t height,
                     const std::vector<uint8_t>& indices, const std::array<uint8_t, 768>& palette,
                     std::string& error) {
  // The encoder gets bare pointers without lengths, so a short index vector has to be caught here.
  if (indices.size() != static_cast<size_t>(width) * height) {
    error = path + ": pixel count does not match the size";
    return false;
  }
  std::vector<uint8_t> bytes;
  if (error = host::EncodePng({width, height, indices.data(), palette.data()}, &bytes); !error.empty()) {
    error = path + ": " + error;
    return false;
  }
  error = host::WriteOutputFile(path, bytes.data(), bytes.size());
  return error.empty();
}

}  // namespace zwermgfx
