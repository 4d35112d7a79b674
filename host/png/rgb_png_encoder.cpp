#include "host/png/rgb_png_encoder.h"

#include <libdeflate.h>

#include <cstring>

namespace host {
namespace {

constexpr int kFastestLevel = 1;
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kHeaderBytes = 13;
// A chunk's length, type and CRC around its data.
constexpr size_t kChunkFrame = 12;
// The format's limit for a chunk's length and for each side of the picture.
constexpr uint64_t kLargestChunk = 0x7FFFFFFF;

void PutBigEndian(uint32_t value, uint8_t* at) {
  at[0] = static_cast<uint8_t>(value >> 24);
  at[1] = static_cast<uint8_t>(value >> 16);
  at[2] = static_cast<uint8_t>(value >> 8);
  at[3] = static_cast<uint8_t>(value);
}

// Frames the data already at `at + 8` as a chunk: its length before it, the
// CRC of its type and data after.
void FrameChunk(const char type[4], size_t size, uint8_t* at) {
  PutBigEndian(static_cast<uint32_t>(size), at);
  std::memcpy(at + 4, type, 4);
  PutBigEndian(libdeflate_crc32(0, at + 4, size + 4), at + 8 + size);
}

}  // namespace

RgbPngEncoder::RgbPngEncoder() : compressor_(libdeflate_alloc_compressor(kFastestLevel)) {}

RgbPngEncoder::~RgbPngEncoder() { libdeflate_free_compressor(compressor_); }

std::string RgbPngEncoder::Encode(const uint8_t* rgb, uint32_t width, uint32_t height,
                                  std::vector<uint8_t>* png) {
  png->clear();
  const uint64_t row_bytes = uint64_t{width} * 3;
  const uint64_t rows_bytes = (row_bytes + 1) * height;
  if (width == 0 || height == 0 || width > kLargestChunk || height > kLargestChunk ||
      rows_bytes > kLargestChunk) {
    return "cannot encode a PNG of " + std::to_string(width) + "x" + std::to_string(height) + " pixels";
  }
  if (compressor_ == nullptr) return "cannot encode a PNG: out of memory";
  rows_.resize(rows_bytes);
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* row = rows_.data() + y * (row_bytes + 1);
    row[0] = 0;
    std::memcpy(row + 1, rgb + y * row_bytes, row_bytes);
  }
  const size_t bound = libdeflate_zlib_compress_bound(compressor_, rows_.size());
  const size_t data_at = sizeof kSignature + kChunkFrame + kHeaderBytes;
  png->resize(data_at + kChunkFrame + bound + kChunkFrame);
  uint8_t* out = png->data();
  std::memcpy(out, kSignature, sizeof kSignature);
  uint8_t* header = out + sizeof kSignature;
  PutBigEndian(width, header + 8);
  PutBigEndian(height, header + 12);
  header[16] = 8;  // bits per sample
  header[17] = 2;  // colour type: RGB
  header[18] = 0;  // deflate
  header[19] = 0;  // filters of the base set
  header[20] = 0;  // not interlaced
  FrameChunk("IHDR", kHeaderBytes, header);
  const size_t compressed =
      libdeflate_zlib_compress(compressor_, rows_.data(), rows_.size(), out + data_at + 8, bound);
  if (compressed == 0 || compressed > kLargestChunk) {
    png->clear();
    return "cannot encode a PNG: the picture does not compress";
  }
  FrameChunk("IDAT", compressed, out + data_at);
  FrameChunk("IEND", 0, out + data_at + kChunkFrame + compressed);
  png->resize(data_at + kChunkFrame + compressed + kChunkFrame);
  return {};
}

}  // namespace host
