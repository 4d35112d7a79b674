/*
 * Encodes the whole image in memory before the output is touched, so a failed encoding writes no
 * file.
 */
#include "host/zwermvonk/png_writer.h"

#include <vector>

#include "host/files/output_file.h"
#include "host/png/png_encoder.h"

namespace host {

std::string WriteRgbPng(const std::string& path, const uint8_t* rgb, int width, int height) {
  std::vector<uint8_t> bytes;
  // Fast compression: a run writes thousands of frames.
  constexpr int kCompressionLevel = 1;
  if (std::string error = EncodePng(
          {static_cast<uint32_t>(width), static_cast<uint32_t>(height), rgb, nullptr, kCompressionLevel},
          &bytes);
      !error.empty()) {
    // EncodePng is not given the path, so its message gets the file name here.
    return path + ": " + error;
  }
  return WriteOutputFile(path, bytes.data(), bytes.size());
}

}  // namespace host
