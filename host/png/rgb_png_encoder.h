#pragma once
// Encodes RGB pictures as PNG files in memory for runs that write thousands
// of them: unfiltered rows through libdeflate's fastest level, which on the
// demo's flat pixel art takes about 0.6 of zlib's fastest time and makes
// files a sixth smaller. (Row filters and zlib's run-length strategy only
// make these pictures larger: a flat area repeats every 3 bytes, not every 1.)

#include <cstdint>
#include <string>
#include <vector>

struct libdeflate_compressor;

namespace host {

class RgbPngEncoder {
 public:
  RgbPngEncoder();
  ~RgbPngEncoder();
  RgbPngEncoder(const RgbPngEncoder&) = delete;
  RgbPngEncoder& operator=(const RgbPngEncoder&) = delete;

  // Fills *png with the file of width x height pixels of 3 bytes (R, G, B),
  // rows from the top. Returns a one-line error, empty on success.
  std::string Encode(const uint8_t* rgb, uint32_t width, uint32_t height, std::vector<uint8_t>* png);

 private:
  libdeflate_compressor* compressor_;
  std::vector<uint8_t> rows_;  // each row after its filter byte (0: none)
};

}  // namespace host
