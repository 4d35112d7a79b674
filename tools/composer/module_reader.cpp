/*
 * Parses a module in two stages. The header gives the layout, the instrument records and the order
 * list, and the sizes of all that follows are computed from these. ReadModule then moves one
 * offset through the patterns and the samples, checking the length before each section so that no
 * read passes the end. The size helpers work on a parsed image and need its layout and orders
 * filled in.
 */
#include "tools/composer/module_reader.h"

#include <algorithm>
#include <cstdio>

#include "host/files/printable_text.h"
#include "tools/composer/module_writer.h"
#include "tools/composer/notes.h"

namespace composer {
namespace {

// The caller must have checked that at + 1 is inside the file. Bytes 01 40 give 0x0140 = 320.
uint16_t BigEndian16(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

// Stops at the first zero byte, so anything behind it in the field is not in the result; a caller
// that must keep such bytes has to go back to the file.
std::string Text(const std::vector<uint8_t>& bytes, size_t at, size_t width) {
  std::string text;
  for (size_t i = 0; i < width && bytes[at + i] != 0; ++i) text.push_back(static_cast<char>(bytes[at + i]));
  return text;
}

std::string Hex(unsigned value, int digits) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
  return buffer;
}

}  // namespace

std::optional<ModuleImage> ReadModuleHeader(const std::vector<uint8_t>& bytes, std::string* error) {
  ModuleImage module;
  if (bytes.size() >= kLongHeaderBytes) {
    const std::string signature(bytes.begin() + kSignatureOffset, bytes.begin() + kLongHeaderBytes);
    for (const Layout& layout : Layouts()) {
      if (!layout.signature.empty() && layout.signature == signature) module.layout = &layout;
    }
  }
  // Reached by a file too short to hold a signature and by one whose signature is not in the
  // table: both are read in the old layout.
  if (!module.layout) module.layout = FindLayout("none");
  // This one check covers all the unguarded reads below, which stay inside the header.
  if (bytes.size() < HeaderBytes(module)) {
    *error = "module is shorter than its header (" + std::to_string(bytes.size()) + " bytes)";
    return std::nullopt;
  }
  module.title = Text(bytes, 0, kModuleTitleBytes);
  const size_t song_fields = SongFieldsOffset(module.layout->instrument_count);
  for (int i = 0; i < module.layout->instrument_count; ++i) {
    const size_t at = kFirstInstrumentRecordOffset + kInstrumentRecordBytes * i;
    InstrumentRecord record;
    record.name = Text(bytes, at, kInstrumentNameBytes);
    // The numeric fields are kept as stored, with no clamping or change of unit, so that a dump
    // can tell what the file really held.
    record.length_words = BigEndian16(bytes, at + kRecordLengthOffset);
    record.finetune_byte = bytes[at + kRecordFinetuneOffset];
    record.volume = bytes[at + kRecordVolumeOffset];
    record.loop_start = BigEndian16(bytes, at + kRecordLoopStartOffset);
    record.loop_length = BigEndian16(bytes, at + kRecordLoopLengthOffset);
    module.instruments.push_back(record);
  }
  module.song_length = bytes[song_fields];
  module.restart = bytes[song_fields + 1];
  const auto orders = bytes.begin() + song_fields + kOrderListOffsetInSongFields;
  module.orders.assign(orders, orders + kOrderListEntries);
  return module;
}

size_t HeaderBytes(const ModuleImage& module) {
  return module.layout->signature.empty() ? kShortHeaderBytes : kLongHeaderBytes;
}

// The list must not be empty. Entries after the song length count too, and since an entry is one
// byte the result lies in 1..256.
int PatternCount(const ModuleImage& module) {
  return 1 + *std::max_element(module.orders.begin(), module.orders.end());
}

size_t PatternBytes(const ModuleImage& module) {
  // Four channels give 64 * 4 * 4 = 1024 bytes.
  return static_cast<size_t>(kRowsPerPattern) * module.layout->channel_count * kCellBytes;
}

size_t AnnouncedSize(const ModuleImage& module) {
  size_t size = HeaderBytes(module) + PatternCount(module) * PatternBytes(module);
  for (const InstrumentRecord& record : module.instruments) size += record.length_words * size_t{2};
  return size;
}

std::optional<ModuleImage> ReadModule(const std::vector<uint8_t>& bytes, std::string* error) {
  std::optional<ModuleImage> module = ReadModuleHeader(bytes, error);
  if (!module) return std::nullopt;
  const int pattern_count = PatternCount(*module);
  const size_t pattern_bytes = PatternBytes(*module);
  size_t at = HeaderBytes(*module);
  if (bytes.size() < at + pattern_count * pattern_bytes) {
    *error = "module ends inside its " + std::to_string(pattern_count) + " patterns";
    return std::nullopt;
  }
  for (int p = 0; p < pattern_count; ++p) {
    std::vector<Cell> cells;
    // The instrument number is split around the 12-bit period: its high nibble is in the first
    // byte, its low nibble in the third beside the effect. Bytes 10 D6 2A 08 give period 0x0D6 =
    // 214, instrument 0x12, effect 0xA and parameter 0x08.
    for (size_t c = 0; c < pattern_bytes; c += kCellBytes, at += kCellBytes) {
      cells.push_back({static_cast<uint16_t>((bytes[at] & 0x0F) << 8 | bytes[at + 1]),
                       static_cast<uint8_t>((bytes[at] & 0xF0) | bytes[at + 2] >> 4),
                       static_cast<uint8_t>(bytes[at + 2] & 0x0F), bytes[at + 3]});
    }
    module->patterns.push_back(std::move(cells));
  }
  // `at` now stands behind the last pattern, and the samples follow in slot order, so an earlier
  // length decides where each later sample begins.
  for (InstrumentRecord& record : module->instruments) {
    const size_t length = record.length_words * size_t{2};
    if (bytes.size() < at + length) {
      *error = "module ends inside the sample of instrument \"" + host::PrintableText(record.name) + "\"";
      return std::nullopt;
    }
    record.sample.assign(bytes.begin() + at, bytes.begin() + at + length);
    at += length;
  }
  return module;
}

std::string FormatCell(const Cell& cell) {
  std::string text = FormatPeriod(cell.period);
  text += ' ';
  text += cell.instrument == 0 ? ".." : Hex(cell.instrument, 2);
  text += ' ';
  // Effect 0 with a parameter is still written out, as "037" for parameter 0x37; dots there would
  // lose it.
  text += cell.effect == 0 && cell.param == 0 ? "..." : Hex(cell.effect, 1) + Hex(cell.param, 2);
  return text;
}

}  // namespace composer
