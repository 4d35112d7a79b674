#include "tools/composer/module_reader.h"

#include <algorithm>
#include <cstdio>

#include "host/files/printable_text.h"
#include "tools/composer/module_writer.h"
#include "tools/composer/notes.h"

namespace composer {
namespace {

uint16_t BigEndian16(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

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

std::optional<ModuleImage> ReadModule(const std::vector<uint8_t>& bytes, std::string* error) {
  ModuleImage module;
  if (bytes.size() >= kLongHeaderBytes) {
    const std::string signature(bytes.begin() + kSignatureOffset, bytes.begin() + kLongHeaderBytes);
    for (const Layout& layout : Layouts()) {
      if (!layout.signature.empty() && layout.signature == signature) module.layout = &layout;
    }
  }
  if (!module.layout) module.layout = FindLayout("none");
  const bool long_layout = !module.layout->signature.empty();
  const size_t header_bytes = long_layout ? kLongHeaderBytes : kShortHeaderBytes;
  if (bytes.size() < header_bytes) {
    *error = "module is shorter than its header (" + std::to_string(bytes.size()) + " bytes)";
    return std::nullopt;
  }
  module.title = Text(bytes, 0, kModuleTitleBytes);
  const size_t song_fields = SongFieldsOffset(module.layout->instrument_count);
  for (int i = 0; i < module.layout->instrument_count; ++i) {
    const size_t at = kFirstInstrumentRecordOffset + kInstrumentRecordBytes * i;
    InstrumentRecord record;
    record.name = Text(bytes, at, kInstrumentNameBytes);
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

  const int pattern_count = 1 + *std::max_element(module.orders.begin(), module.orders.end());
  const size_t pattern_bytes =
      static_cast<size_t>(kRowsPerPattern) * module.layout->channel_count * kCellBytes;
  size_t at = header_bytes;
  if (bytes.size() < at + pattern_count * pattern_bytes) {
    *error = "module ends inside its " + std::to_string(pattern_count) + " patterns";
    return std::nullopt;
  }
  for (int p = 0; p < pattern_count; ++p) {
    std::vector<Cell> cells;
    for (size_t c = 0; c < pattern_bytes; c += kCellBytes, at += kCellBytes) {
      cells.push_back({static_cast<uint16_t>((bytes[at] & 0x0F) << 8 | bytes[at + 1]),
                       static_cast<uint8_t>((bytes[at] & 0xF0) | bytes[at + 2] >> 4),
                       static_cast<uint8_t>(bytes[at + 2] & 0x0F), bytes[at + 3]});
    }
    module.patterns.push_back(std::move(cells));
  }
  for (InstrumentRecord& record : module.instruments) {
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
  text += cell.effect == 0 && cell.param == 0 ? "..." : Hex(cell.effect, 1) + Hex(cell.param, 2);
  return text;
}

std::string FormatModule(const ModuleImage& module) {
  std::string text = "title \"" + host::PrintableText(module.title) + "\"\n";
  text += "signature " + std::string(module.layout->name) + "\n";
  text += "restart " + std::to_string(module.restart) + "\n";
  text += "songlength " + std::to_string(module.song_length) + "\n";
  text += "order";
  for (int i = 0; i < module.song_length && i < kOrderListEntries; ++i)
    text += " " + std::to_string(module.orders[i]);
  text += "\n";
  for (size_t i = 0; i < module.instruments.size(); ++i) {
    const InstrumentRecord& r = module.instruments[i];
    if (r.length_words == 0 && r.name.empty()) continue;
    text += "# instrument " + std::to_string(i + 1) + " \"" + host::PrintableText(r.name) +
            "\" length=" + std::to_string(r.length_words * 2) + " volume=" + std::to_string(r.volume) +
            " finetune=" + std::to_string(r.finetune_byte & 0x0F) + " loop=" + std::to_string(r.loop_start) +
            "," + std::to_string(r.loop_length) + "\n";
  }
  const int channels = module.layout->channel_count;
  for (size_t p = 0; p < module.patterns.size(); ++p) {
    text += "pattern " + std::to_string(p) + "\n";
    for (int row = 0; row < kRowsPerPattern; ++row) {
      text += (row < 10 ? "0" : "") + std::to_string(row);
      for (int c = 0; c < channels; ++c) {
        text += (c == 0 ? " " : " | ") + FormatCell(module.patterns[p][row * channels + c]);
      }
      text += "\n";
    }
  }
  return text;
}

}  // namespace composer
