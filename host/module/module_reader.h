#pragma once
// Reads a module file back into its fields as the file holds them: names as
// raw bytes, lengths in words, loops in the layout's own unit, cells unpacked.
// zwermplay's check and --info and zwermcompose's --dump and its own tests
// all read modules through it; what each shows of them is their own.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

// One cell of a pattern: the note's period, instrument and effect.
struct ModuleCell {
  uint16_t period = 0;     // 12 bits, 0 = no note
  uint8_t instrument = 0;  // 0 = none
  uint8_t effect = 0;      // 0..15
  uint8_t param = 0;
  friend bool operator==(const ModuleCell&, const ModuleCell&) = default;
};

// The four bytes of a cell, unpacked.
ModuleCell UnpackModuleCell(const uint8_t* bytes);

struct ModuleInstrumentRecord {
  std::string name;  // the bytes before the first NUL, not made printable
  uint16_t length_words = 0;
  uint8_t finetune_byte = 0;
  uint8_t volume = 0;
  uint16_t loop_start = 0;   // raw field: words (31 instruments) or bytes (15)
  uint16_t loop_length = 0;  // raw field, same unit
  std::vector<int8_t> sample;
};

struct ModuleImage {
  std::string title;      // the bytes before the first NUL, not made printable
  std::string signature;  // empty for the 15-instrument layout, which has none
  int channels = 4;
  int instrument_slots = 15;
  uint8_t song_length = 0;
  uint8_t restart = 0;
  std::vector<uint8_t> orders;                      // all 128 entries
  std::vector<ModuleInstrumentRecord> instruments;  // 31 or 15
  std::vector<std::vector<ModuleCell>> patterns;    // highest order entry + 1, row by row
};

// The header alone: layout, title, instrument records (without samples) and
// song fields. Fails (with a message in *error) only when the file is
// shorter than its header.
std::optional<ModuleImage> ReadModuleHeader(const std::vector<uint8_t>& bytes, std::string* error);

// The header, the patterns and the samples. Fails only when the file is too
// short for what its header announces.
std::optional<ModuleImage> ReadModule(const std::vector<uint8_t>& bytes, std::string* error);

uint32_t HeaderBytes(const ModuleImage& module);
// The highest entry of the whole order list plus one, as a player reads them.
int PatternCount(const ModuleImage& module);
uint64_t PatternBytes(const ModuleImage& module);
// What the header announces: itself, the patterns and every sample.
uint64_t AnnouncedSize(const ModuleImage& module);

}  // namespace host
