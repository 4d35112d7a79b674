// Any bytes as the PNG of `zwermgfx pack`: the pack either fails with one
// line and exit 1 or 2, or writes a library of one record with the picture's
// size, and never touches memory it does not own.
//
// The chunk checksums of a PNG-shaped input are put right before it is
// written, so that mutated chunks reach the decoder and the picture code
// instead of stopping at libpng's checksum test. The seeds are tiny PNGs of
// every colour type and bit depth, an interlaced one among them.
#include <unistd.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/zwermgfx/commands.h"
#include "tools/zwermgfx/gfx_library.h"
#include "tools/zwermgfx/png_io.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t BigEndian32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Rewrites the checksum of every whole chunk after the signature.
void FixChunkChecksums(std::vector<uint8_t>& png) {
  if (png.size() < sizeof kSignature || std::memcmp(png.data(), kSignature, sizeof kSignature) != 0) return;
  size_t at = sizeof kSignature;
  while (at + 12 <= png.size()) {
    const uint64_t length = BigEndian32(&png[at]);
    if (at + 12 + length > png.size()) return;
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, &png[at + 4], static_cast<uInt>(length + 4)));  // the chunk's type and data
    uint8_t* out = &png[at + 8 + length];
    out[0] = static_cast<uint8_t>(crc >> 24);
    out[1] = static_cast<uint8_t>(crc >> 16);
    out[2] = static_cast<uint8_t>(crc >> 8);
    out[3] = static_cast<uint8_t>(crc);
    at += 12 + length;
  }
}

const std::string& Folder() {
  static const std::string folder = [] {
    char name[] = "/tmp/zv_pack_fuzz_XXXXXX";
    Require(mkdtemp(name) != nullptr);
    return std::string(name);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> png(data, data + size);
  FixChunkChecksums(png);
  const std::string input = Folder() + "/in.png";
  const std::string output = Folder() + "/out.gfx";
  std::ofstream(input, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  std::remove(output.c_str());

  std::ostringstream out;
  std::ostringstream err;
  const int code = zwermgfx::RunZwermgfx({"pack", output, input}, out, err);
  if (code != zwermgfx::kExitOk) {
    Require(code == zwermgfx::kExitError || code == zwermgfx::kExitInput);
    const std::string message = err.str();
    Require(message.rfind("zwermgfx: ", 0) == 0 && message.find('\n') == message.size() - 1);
    return 0;
  }
  Require(err.str().empty());
  std::vector<zwermgfx::GfxRecord> records;
  Require(zwermgfx::ReadLibraryFile(output, records).ok());
  Require(records.size() == 1);
  zwermgfx::PngImage image;
  std::string error;
  Require(zwermgfx::ReadPng(input, kMostPicturePixels, image, error) == zwermgfx::PngStatus::kOk);
  Require(records[0].width == image.width && records[0].height == image.height);
  Require(records[0].pixels.size() == records[0].PixelCount());
  return 0;
}
