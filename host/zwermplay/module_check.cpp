#include "host/zwermplay/module_check.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/files/printable_text.h"
#include "player/song/module_format.h"

namespace zwermplay {
namespace {

constexpr uint8_t kLoudestVolume = 64;
constexpr uint32_t kLongestOldSample = 65536;  // bytes: 32768 words
// What an old module may carry after its last sample (a rip's leftovers).
constexpr uint64_t kOldLayoutSlack = 1024;

uint32_t Word(const uint8_t* p) { return static_cast<uint32_t>(p[0] << 8 | p[1]); }

// Latin-1 text as old trackers wrote it: no control characters.
bool IsText(uint8_t c) { return (c >= 0x20 && c < 0x7F) || c >= 0xA0; }

// Why a signature-less file is not plausibly the old layout, or empty. With
// no signature to go by, the header itself must look like one: names of text,
// finetunes and sample lengths the format can hold, and a size near the one
// the header describes (the file may end inside its last sample).
std::string CheckOldLayout(const std::vector<uint8_t>& bytes, const ModuleInfo& info) {
  auto text_fault = [&](uint32_t at, uint32_t length, const std::string& what) -> std::string {
    for (uint32_t i = at; i < at + length && bytes[i] != 0; ++i) {
      if (!IsText(bytes[i])) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", bytes[i]);
        return what + " holds byte " + hex + ", which is not text";
      }
    }
    return {};
  };
  if (std::string why = text_fault(0, kModuleTitleBytes, "the title"); !why.empty()) return why;
  for (size_t i = 0; i < info.instruments.size(); ++i) {
    const uint32_t record = kFirstInstrumentRecordOffset + static_cast<uint32_t>(i) * kInstrumentRecordBytes;
    const std::string instrument = "instrument " + std::to_string(i + 1);
    if (std::string why = text_fault(record, kInstrumentNameBytes, instrument + "'s name"); !why.empty())
      return why;
    if (bytes[record + kRecordFinetuneOffset] > 0x0F) {
      return instrument + " has finetune byte " + std::to_string(bytes[record + kRecordFinetuneOffset]) +
             " (at most 15)";
    }
    if (info.instruments[i].length > kLongestOldSample) {
      return instrument + "'s sample is " + std::to_string(info.instruments[i].length) + " bytes (at most " +
             std::to_string(kLongestOldSample) + ")";
    }
  }
  const uint64_t described =
      info.header_bytes +
      static_cast<uint64_t>(info.patterns) * kRowsPerPattern * info.channels * kCellBytes + info.sample_bytes;
  if (bytes.size() > described + kOldLayoutSlack) {
    return "the file is " + std::to_string(bytes.size()) + " bytes, " +
           std::to_string(bytes.size() - described) + " more than its header describes";
  }
  return {};
}

std::string Text(const uint8_t* p, uint32_t bytes) {
  const auto* chars = reinterpret_cast<const char*>(p);
  std::string text = host::PrintableText(std::string_view(chars, strnlen(chars, bytes)));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

std::string ReadModuleInfo(const std::vector<uint8_t>& bytes, ModuleInfo* info) {
  *info = ModuleInfo{};
  // The signatures the player's loader knows; any other file is read as 15 instruments.
  int instrument_count = kOldInstrumentSlots;
  if (bytes.size() >= kLongHeaderBytes) {
    for (const ModuleSignature& signature : kModuleSignatures) {
      if (std::memcmp(bytes.data() + kSignatureOffset, signature.text, kSignatureBytes) == 0) {
        info->signature = std::string(signature.text, kSignatureBytes);
        info->channels = signature.channels;
        instrument_count = kInstrumentSlots;
      }
    }
  }
  info->header_bytes = instrument_count == kInstrumentSlots ? kLongHeaderBytes : kShortHeaderBytes;
  if (bytes.size() < info->header_bytes) {
    return "too short for a module header (" + std::to_string(bytes.size()) + " bytes)";
  }

  const uint8_t* data = bytes.data();
  info->title = Text(data, kModuleTitleBytes);
  for (int i = 0; i < instrument_count; ++i) {
    const uint8_t* record = data + kFirstInstrumentRecordOffset + i * kInstrumentRecordBytes;
    const uint32_t unit = instrument_count == kInstrumentSlots ? 2 : 1;  // the old layout stores loop bytes
    const int finetune = record[kRecordFinetuneOffset] & 0x0F;
    InstrumentInfo instrument;
    instrument.name = Text(record, kInstrumentNameBytes);
    instrument.length = Word(record + kRecordLengthOffset) * 2;
    instrument.finetune = finetune < 8 ? finetune : finetune - 16;
    instrument.volume = record[kRecordVolumeOffset];
    instrument.loop_start = Word(record + kRecordLoopStartOffset) * unit;
    instrument.loop_length = Word(record + kRecordLoopLengthOffset) * unit;
    if (instrument.volume > kLoudestVolume) {
      return "instrument " + std::to_string(i + 1) + " has volume " + std::to_string(instrument.volume) +
             " (at most 64)";
    }
    info->instruments.push_back(instrument);
  }

  const uint32_t song_fields = SongFieldsOffset(instrument_count);
  info->song_length = data[song_fields];
  info->restart_position = data[song_fields + 1];
  if (info->song_length < 1 || info->song_length > kOrderListEntries) {
    return "song length " + std::to_string(info->song_length) + " (1 to 128)";
  }
  const uint8_t* orders = data + song_fields + kOrderListOffsetInSongFields;
  info->orders.assign(orders, orders + info->song_length);
  // The loader keeps as many patterns as the highest entry of the whole list names.
  info->patterns = 1 + *std::max_element(orders, orders + kOrderListEntries);

  const uint64_t pattern_bytes =
      static_cast<uint64_t>(info->patterns) * kRowsPerPattern * info->channels * kCellBytes;
  const uint64_t after_header = bytes.size() - info->header_bytes;
  if (pattern_bytes > after_header) {
    return std::to_string(info->patterns) + " patterns need " + std::to_string(pattern_bytes) +
           " bytes, the file has " + std::to_string(after_header) + " after its header";
  }
  uint32_t last_sample = 0;
  for (const InstrumentInfo& instrument : info->instruments) {
    info->sample_bytes += instrument.length;
    if (instrument.length != 0) last_sample = instrument.length;
  }
  const uint64_t room = after_header - pattern_bytes;
  if (info->sample_bytes > room + last_sample) {
    return "the samples need " + std::to_string(info->sample_bytes) + " bytes, the file has " +
           std::to_string(room) + " after its patterns";
  }
  if (info->signature.empty()) return CheckOldLayout(bytes, *info);
  return {};
}

std::string FormatModuleInfo(const ModuleInfo& info, const std::string& duration,
                             const std::vector<std::string>& effect_notes) {
  std::string out;
  char line[160];
  std::snprintf(line, sizeof line, "signature  %s\nchannels   %d\ntitle      %s\n",
                info.signature.empty() ? "none (15 instruments)" : info.signature.c_str(), info.channels,
                info.title.c_str());
  out += line;
  std::snprintf(line, sizeof line, "song       %u orders, restart %u, %d patterns\norders    ",
                info.song_length, info.restart_position, info.patterns);
  out += line;
  for (uint8_t order : info.orders) out += " " + std::to_string(order);
  out += "\nduration   " + duration;
  for (size_t i = 0; i < effect_notes.size(); ++i)
    out += (i == 0 ? "\neffects    " : "\n           ") + effect_notes[i];
  out += "\ninstruments\n  no  name                    length  loop start  loop length  volume  finetune\n";
  for (size_t i = 0; i < info.instruments.size(); ++i) {
    const InstrumentInfo& instrument = info.instruments[i];
    if (instrument.length == 0 && instrument.name.empty()) continue;
    std::snprintf(line, sizeof line, "  %2zu  %-22s  %6u  %10u  %11u  %6u  %+8d\n", i + 1,
                  instrument.name.c_str(), instrument.length, instrument.loop_start, instrument.loop_length,
                  instrument.volume, instrument.finetune);
    out += line;
  }
  return out;
}

std::string FormatSummary(const ModuleInfo& info) {
  auto count = [](int n, const std::string& what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
  };
  int instruments = 0;
  for (const InstrumentInfo& instrument : info.instruments) instruments += instrument.length > 0;
  return (info.title.empty() ? std::string("(no title)") : "\"" + info.title + "\"") + ": " +
         (info.signature.empty() ? std::string("15-instrument module") : info.signature + " module") + ", " +
         count(info.channels, "channel") + ", " + count(instruments, "instrument") + ", " +
         count(info.song_length, "order");
}

}  // namespace zwermplay
