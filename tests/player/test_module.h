#pragma once
// Builds small modules as bytes for the loader tests: a header, patterns and
// samples laid out as a tracker writes them.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace player_test {

struct TestInstrument {
  uint16_t length_words = 0;
  uint8_t finetune = 0;
  uint8_t volume = 64;
  uint16_t loop_start = 0;   // words (bytes in the 15-instrument layout)
  uint16_t loop_length = 0;  // same unit
};

struct TestModule {
  // Four bytes at offset 1080; empty for the 15-instrument layout.
  std::string signature = "M.K.";
  uint8_t song_length = 1;
  uint8_t restart_position = 0;
  std::array<uint8_t, 128> orders{};
  std::vector<TestInstrument> instruments;
  // Patterns full of PatternByte values (cells of any kind, jumps included),
  // or empty cells only, which play straight through.
  bool empty_cells = false;

  // Channels the patterns are laid out with (from the signature).
  int Channels() const;
  int PatternCount() const;
  uint32_t HeaderBytes() const { return signature.empty() ? 600 : 1084; }
  uint32_t PatternBytes() const { return static_cast<uint32_t>(PatternCount()) * 256 * Channels(); }
  std::vector<uint8_t> Build() const;
};

// The byte at offset i of the pattern data, and byte j of instrument k's sample.
uint8_t PatternByte(uint32_t i);
uint8_t SampleByte(int instrument, uint32_t j);

// Writes bytes to a file in a fresh directory; returns the directory.

}  // namespace player_test
