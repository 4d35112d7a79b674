/*
 * Decodes a module in file order: header, patterns, then samples. ReadModuleHeader settles the
 * layout from the signature and fills the fields that the size helpers compute with. ReadModule
 * runs it first, then moves one offset through the cells and samples, checking the length before
 * each part is read. PatternCount and AnnouncedSize need a filled order list, so call them only
 * after a header was read.
 */
#include "host/module/module_reader.h"

#include <algorithm>
#include <cstring>

#include "host/files/printable_text.h"
#include "player/song/module_format.h"

namespace host {
namespace {

// The high byte comes first: 0x01 0x02 gives 258. The caller must have checked that at + 1 is
// inside the file.
uint16_t BigEndian16(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

std::string Text(const std::vector<uint8_t>& bytes, size_t at, size_t width) {
  const auto* chars = reinterpret_cast<const char*>(bytes.data() + at);
  return std::string(chars, strnlen(chars, width));
}

}  // namespace

// The instrument number is split: its high four bits sit above the period, its low four above the
// effect. Bytes 11 AC 2C 40 (hex) give period 0x1AC = 428, instrument 0x12 = 18, effect 12 and
// parameter 64.
ModuleCell UnpackModuleCell(const uint8_t* bytes) {
  return {static_cast<uint16_t>((bytes[0] & 0x0F) << 8 | bytes[1]),
          static_cast<uint8_t>((bytes[0] & 0xF0) | bytes[2] >> 4), static_cast<uint8_t>(bytes[2] & 0x0F),
          bytes[3]};
}

std::optional<ModuleImage> ReadModuleHeader(const std::vector<uint8_t>& bytes, std::string* error) {
  ModuleImage module;
  // A file too short for the long header is not searched for a signature. Without a match the
  // defaults stand: 4 channels, 15 instruments and an empty signature.
  if (bytes.size() >= kLongHeaderBytes) {
    for (const ModuleSignature& signature : kModuleSignatures) {
      if (std::memcmp(bytes.data() + kSignatureOffset, signature.text, kSignatureBytes) == 0) {
        module.signature = std::string(signature.text, kSignatureBytes);
        module.channels = signature.channels;
        module.instrument_slots = kInstrumentSlots;
      }
    }
  }
  // HeaderBytes goes by the signature found above, so this one check covers every fixed-offset
  // read below, for either layout.
  if (bytes.size() < HeaderBytes(module)) {
    *error = "module is shorter than its header (" + std::to_string(bytes.size()) + " bytes)";
    return std::nullopt;
  }
  module.title = Text(bytes, 0, kModuleTitleBytes);
  for (int i = 0; i < module.instrument_slots; ++i) {
    const size_t at = kFirstInstrumentRecordOffset + kInstrumentRecordBytes * i;
    ModuleInstrumentRecord record;
    record.name = Text(bytes, at, kInstrumentNameBytes);
    record.length_words = BigEndian16(bytes, at + kRecordLengthOffset);
    record.finetune_byte = bytes[at + kRecordFinetuneOffset];
    record.volume = bytes[at + kRecordVolumeOffset];
    record.loop_start = BigEndian16(bytes, at + kRecordLoopStartOffset);
    record.loop_length = BigEndian16(bytes, at + kRecordLoopLengthOffset);
    module.instruments.push_back(record);
  }
  const size_t song_fields = SongFieldsOffset(module.instrument_slots);
  module.song_length = bytes[song_fields];
  module.restart = bytes[song_fields + 1];
  const auto orders = bytes.begin() + song_fields + kOrderListOffsetInSongFields;
  module.orders.assign(orders, orders + kOrderListEntries);
  return module;
}

uint32_t HeaderBytes(const ModuleImage& module) {
  return module.signature.empty() ? kShortHeaderBytes : kLongHeaderBytes;
}

// Looks at all entries, even those past song_length, because they decide where the samples begin:
// a highest entry of 5 means 6 stored patterns.
int PatternCount(const ModuleImage& module) {
  return 1 + *std::max_element(module.orders.begin(), module.orders.end());
}

uint64_t PatternBytes(const ModuleImage& module) {
  return uint64_t{kRowsPerPattern} * module.channels * kCellBytes;
}

uint64_t AnnouncedSize(const ModuleImage& module) {
  uint64_t size = HeaderBytes(module) + PatternCount(module) * PatternBytes(module);
  // Widened before doubling, so 65535 words count as 131070 bytes.
  for (const ModuleInstrumentRecord& record : module.instruments) size += record.length_words * uint64_t{2};
  return size;
}

std::optional<ModuleImage> ReadModule(const std::vector<uint8_t>& bytes, std::string* error) {
  std::optional<ModuleImage> module = ReadModuleHeader(bytes, error);
  if (!module) return std::nullopt;
  const int pattern_count = PatternCount(*module);
  const uint64_t pattern_bytes = PatternBytes(*module);
  uint64_t at = HeaderBytes(*module);
  if (bytes.size() < at + pattern_count * pattern_bytes) {
    *error = "module ends inside its " + std::to_string(pattern_count) + " patterns";
    return std::nullopt;
  }
  for (int p = 0; p < pattern_count; ++p) {
    std::vector<ModuleCell> cells;
    // The file offset advances with the cell, so after the last pattern it stands at the first
    // sample.
    for (uint64_t c = 0; c < pattern_bytes; c += kCellBytes, at += kCellBytes) {
      cells.push_back(UnpackModuleCell(bytes.data() + at));
    }
    module->patterns.push_back(std::move(cells));
  }
  for (ModuleInstrumentRecord& record : module->instruments) {
    const uint64_t length = record.length_words * uint64_t{2};
    // Samples lie back to back in instrument order. A length of zero passes and leaves the sample
    // empty; bytes after the last sample are ignored.
    if (bytes.size() < at + length) {
      *error = "module ends inside the sample of instrument \"" + PrintableText(record.name) + "\"";
      return std::nullopt;
    }
    record.sample.assign(bytes.begin() + at, bytes.begin() + at + length);
    at += length;
  }
  return module;
}

}  // namespace host
