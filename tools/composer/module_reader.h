#pragma once
// Reads a module file back into its parts, the way a player's loader sees it.
// Used to check what the composer wrote and by `zwermcompose --dump`.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/composer/score.h"

namespace composer {

struct InstrumentRecord {
  std::string name;
  uint16_t length_words = 0;
  uint8_t finetune_byte = 0;
  uint8_t volume = 0;
  uint16_t loop_start = 0;   // raw field: words (31 instruments) or bytes (15)
  uint16_t loop_length = 0;  // raw field, same unit
  std::vector<int8_t> sample;
};

struct ModuleImage {
  std::string title;
  const Layout* layout = nullptr;
  uint8_t song_length = 0;
  uint8_t restart = 0;
  std::vector<uint8_t> orders;                // all 128 entries
  std::vector<InstrumentRecord> instruments;  // 31 or 15
  std::vector<std::vector<Cell>> patterns;    // highest order entry + 1
};

// Fails (with a message in *error) only when the file is too short for what
// its header announces.
std::optional<ModuleImage> ReadModule(const std::vector<uint8_t>& bytes, std::string* error);

// One cell in the score's notation: "C-2 01 A08", "--- .. ...".
std::string FormatCell(const Cell& cell);

// The whole song as score text (instruments as comments, since samples are not
// written back as recipes). The title and the names show only printable
// characters, so a module cannot steer the terminal it is dumped to.
std::string FormatModule(const ModuleImage& module);

}  // namespace composer
