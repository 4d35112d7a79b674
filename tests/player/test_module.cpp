/*
 * Builds a tracker module in memory: a fixed header with big-endian instrument records and the
 * order list, then the pattern bytes, then each instrument's sample. An empty signature selects
 * the 15-instrument header, any other the 31-instrument one. Pattern and sample bytes follow from
 * their offsets, so a test can compute an expected byte without keeping a copy.
 */
#include "tests/player/test_module.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace player_test {

int TestModule::Channels() const {
  if (signature == "6CHN") return 6;
  if (signature == "8CHN" || signature == "OCTA") return 8;
  return 4;
}

// Looks at all 128 orders, also those past song_length: a 5 in entry 100 makes six patterns.
int TestModule::PatternCount() const { return *std::max_element(orders.begin(), orders.end()) + 1; }

// i * 7 alone repeats every 256 bytes; the shifted term makes the blocks differ, so offset 0 gives
// 1 and offset 256 gives 2.
uint8_t PatternByte(uint32_t i) { return static_cast<uint8_t>(i * 7 + (i >> 8) + 1); }
uint8_t SampleByte(int instrument, uint32_t j) {
  return static_cast<uint8_t>(instrument * 37 + j * 3 + (j >> 8) + 5);
}

namespace {
void PutBigEndian16(std::vector<uint8_t>& bytes, uint32_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value >> 8);
  bytes[at + 1] = static_cast<uint8_t>(value);
}
}  // namespace

std::vector<uint8_t> TestModule::Build() const {
  const bool long_layout = !signature.empty();
  const size_t slots = long_layout ? 31 : 15;
  if (instruments.size() > slots) throw std::invalid_argument("too many instruments");
  std::vector<uint8_t> bytes(HeaderBytes(), 0);
  std::memcpy(bytes.data(), "test module", 11);
  for (size_t k = 0; k < instruments.size(); ++k) {
    const TestInstrument& in = instruments[k];
    const uint32_t record = 20 + static_cast<uint32_t>(k) * 30;
    PutBigEndian16(bytes, record + 22, in.length_words);
    bytes[record + 24] = in.finetune;
    bytes[record + 25] = in.volume;
    PutBigEndian16(bytes, record + 26, in.loop_start);
    PutBigEndian16(bytes, record + 28, in.loop_length);
  }
  // The records end here: 20 + 31 * 30 = 950, or 20 + 15 * 30 = 470.
  const uint32_t fields = long_layout ? 950 : 470;
  bytes[fields] = song_length;
  bytes[fields + 1] = restart_position;
  std::copy(orders.begin(), orders.end(), bytes.begin() + fields + 2);
  if (long_layout) std::memcpy(bytes.data() + 1080, signature.data(), 4);
  for (uint32_t i = 0; i < PatternBytes(); ++i) bytes.push_back(empty_cells ? 0 : PatternByte(i));
  for (size_t k = 0; k < instruments.size(); ++k) {
    for (uint32_t j = 0; j < instruments[k].length_words * 2u; ++j)
      bytes.push_back(SampleByte(static_cast<int>(k), j));
  }
  return bytes;
}

}  // namespace player_test
