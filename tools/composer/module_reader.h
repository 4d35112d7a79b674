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

// The header alone: layout, title, instrument records (without samples) and
// song fields. Fails only when the file is shorter than its header.
std::optional<ModuleImage> ReadModuleHeader(const std::vector<uint8_t>& bytes, std::string* error);

// Fails (with a message in *error) only when the file is too short for what
// its header announces.
std::optional<ModuleImage> ReadModule(const std::vector<uint8_t>& bytes, std::string* error);

size_t HeaderBytes(const ModuleImage& module);
// The highest entry of the whole order list plus one, as a player reads them.
int PatternCount(const ModuleImage& module);
size_t PatternBytes(const ModuleImage& module);
// What the header announces: itself, the patterns and every sample.
size_t AnnouncedSize(const ModuleImage& module);

// One cell in the score's notation: "C-2 01 A08", "--- .. ...".
std::string FormatCell(const Cell& cell);

}  // namespace composer
