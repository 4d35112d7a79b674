#pragma once
// The song as the score describes it, before it is laid out as module bytes.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/module/module_reader.h"
#include "player/song/module_format.h"

namespace composer {

// The module's layout (rows, orders, instruments, text fields) is the
// player's, from player/song/module_format.h.

// The length field counts 16-bit words; a player keeps the byte count in 16 bits.
inline constexpr int kMaxSampleBytes = 65534;
// Samples per second a recipe's sound or a sound file's sample is made for.
// At the default, note C-3 plays the sample as made and C-2 an octave lower.
inline constexpr int kDefaultSampleRate = 16574;
inline constexpr int kMinSampleRate = 2000;
inline constexpr int kMaxSampleRate = 44100;

// One module layout: the signature at offset 1080 and what it implies.
struct Layout {
  std::string_view name;       // as written after `signature`
  std::string_view signature;  // the four bytes, empty for the 15-instrument layout
  int channel_count;
  int instrument_count;
};

// The layouts the composer writes, "M.K." first (the default).
const std::vector<Layout>& Layouts();
const Layout* FindLayout(std::string_view name);

// A score's cells are the module's, one for one.
using Cell = host::ModuleCell;

struct Instrument {
  std::string name;
  std::vector<int8_t> sample;  // even length
  uint8_t finetune = 0;        // low nibble as stored
  uint8_t volume = 64;
  bool looped = false;
  uint32_t loop_start = 0;   // bytes
  uint32_t loop_length = 0;  // bytes
};

// Bytes laid over the module as written, for what no other statement says.
struct RawBytes {
  uint32_t offset;
  std::vector<uint8_t> bytes;
};

struct Score {
  std::string title;
  const Layout* layout = &Layouts().front();
  uint8_t restart = 0;
  std::vector<uint8_t> orders;
  std::optional<uint8_t> song_length;  // overrides the order count
  std::array<std::optional<Instrument>, kInstrumentSlots> instruments;
  // Pattern number -> kRowsPerPattern * channel_count cells, row by row.
  std::map<int, std::vector<Cell>> patterns;
  std::vector<RawBytes> raw;               // in the order written; a later one wins
  std::optional<uint32_t> truncated_size;  // the file ends after this many bytes
};

}  // namespace composer
