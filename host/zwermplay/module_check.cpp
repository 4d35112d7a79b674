/*
 * Judges from a file's bytes whether it can be a module, and formats what was read for display.
 * ReadModuleInfo fills ModuleInfo in the order its checks need: instruments, song length, order
 * list, pattern bytes, then sample bytes, and returns the first fault as text. A file without a
 * signature then goes through CheckOldLayout, which relies on the fields filled before it. After
 * an error info holds only what was read up to that point. FormatModuleInfo and FormatSummary turn
 * a ModuleInfo into text and check nothing.
 */
#include "host/zwermplay/module_check.h"

#include <cstdio>
#include <optional>

#include "host/files/printable_text.h"
#include "host/module/module_reader.h"
#include "player/song/module_format.h"

namespace zwermplay {
namespace {

constexpr uint8_t kLoudestVolume = 64;
constexpr uint32_t kLongestOldSample = 65536;  // bytes: 32768 words
// What an old module may carry after its last sample (a rip's leftovers).
constexpr uint64_t kOldLayoutSlack = 1024;

// Latin-1 text as old trackers wrote it: no control characters.
bool IsText(uint8_t c) { return (c >= 0x20 && c < 0x7F) || c >= 0xA0; }

// Why a signature-less file is not plausibly the old layout, or empty. With
// no signature to go by, the header itself must look like one: names of text,
// finetunes and sample lengths the format can hold, and a size near the one
// the header describes (the file may end inside its last sample).
std::string CheckOldLayout(const std::vector<uint8_t>& bytes, const host::ModuleImage& header,
                           const ModuleInfo& info) {
  auto text_fault = [](const std::string& text, const std::string& what) -> std::string {
    for (char c : text) {
      if (!IsText(static_cast<uint8_t>(c))) {
        char hex[8];
        // Where char is signed, a byte such as 0xE9 would be widened to a negative int without the
        // cast and print as 0xFFFFFFE9.
        std::snprintf(hex, sizeof hex, "0x%02X", static_cast<uint8_t>(c));
        return what + " holds byte " + hex + ", which is not text";
      }
    }
    return {};
  };
  if (std::string why = text_fault(header.title, "the title"); !why.empty()) return why;
  for (size_t i = 0; i < info.instruments.size(); ++i) {
    const host::ModuleInstrumentRecord& record = header.instruments[i];
    const std::string instrument = "instrument " + std::to_string(i + 1);
    if (std::string why = text_fault(record.name, instrument + "'s name"); !why.empty()) return why;
    // The raw byte is tested because info keeps only its low four bits, where 0x1F looks the same
    // as 0x0F.
    if (record.finetune_byte > 0x0F) {
      return instrument + " has finetune byte " + std::to_string(record.finetune_byte) + " (at most 15)";
    }
    if (info.instruments[i].length > kLongestOldSample) {
      return instrument + "'s sample is " + std::to_string(info.instruments[i].length) + " bytes (at most " +
             std::to_string(kLongestOldSample) + ")";
    }
  }
  const uint64_t described =
      info.header_bytes +
      static_cast<uint64_t>(info.patterns) * kRowsPerPattern * info.channels * kCellBytes + info.sample_bytes;
  // Only a surplus is a fault here, as ReadModuleInfo has dealt with files that are too short. If
  // the header describes 20000 bytes, a file of 21024 passes and one of 21025 is refused. The
  // subtraction in the message cannot wrap, since the size is known to be larger.
  if (bytes.size() > described + kOldLayoutSlack) {
    return "the file is " + std::to_string(bytes.size()) + " bytes, " +
           std::to_string(bytes.size() - described) + " more than its header describes";
  }
  return {};
}

// A name as shown: printable, without the spaces that pad it.
std::string Shown(const std::string& raw) {
  // Trimming comes after PrintableText, so trailing spaces in its result go too.
  std::string text = host::PrintableText(raw);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

std::string ReadModuleInfo(const std::vector<uint8_t>& bytes, ModuleInfo* info) {
  *info = ModuleInfo{};
  // The signatures the player's loader knows; any other file is read as 15 instruments.
  std::string too_short;
  // The reader's own message in too_short is not used; the one returned below gives the file's
  // size instead.
  const std::optional<host::ModuleImage> header = host::ReadModuleHeader(bytes, &too_short);
  if (!header) return "too short for a module header (" + std::to_string(bytes.size()) + " bytes)";
  info->signature = header->signature;
  info->channels = header->channels;
  info->header_bytes = host::HeaderBytes(*header);
  info->title = Shown(header->title);
  for (int i = 0; i < header->instrument_slots; ++i) {
    const host::ModuleInstrumentRecord& record = header->instruments[i];
    // With a signature the loop fields count words: a stored 100 becomes 200 bytes, while in the
    // old layout it stays 100.
    const uint32_t unit = header->signature.empty() ? 1 : 2;  // the old layout stores loop bytes
    const int finetune = record.finetune_byte & 0x0F;
    InstrumentInfo instrument;
    instrument.name = Shown(record.name);
    instrument.length = record.length_words * 2u;
    // The four bits are a two's complement number: 7 stays 7, 8 becomes -8 and 15 becomes -1.
    instrument.finetune = finetune < 8 ? finetune : finetune - 16;
    instrument.volume = record.volume;
    instrument.loop_start = record.loop_start * unit;
    instrument.loop_length = record.loop_length * unit;
    if (instrument.volume > kLoudestVolume) {
      return "instrument " + std::to_string(i + 1) + " has volume " + std::to_string(instrument.volume) +
             " (at most 64)";
    }
    info->instruments.push_back(instrument);
  }

  info->song_length = header->song_length;
  info->restart_position = header->restart;
  // Has to pass before the assign below, which copies song_length entries out of the header's
  // order list.
  if (info->song_length < 1 || info->song_length > kOrderListEntries) {
    return "song length " + std::to_string(info->song_length) + " (1 to 128)";
  }
  info->orders.assign(header->orders.begin(), header->orders.begin() + info->song_length);
  // The loader keeps as many patterns as the highest entry of the whole list names.
  info->patterns = host::PatternCount(*header);

  const uint64_t pattern_bytes =
      static_cast<uint64_t>(info->patterns) * kRowsPerPattern * info->channels * kCellBytes;
  // This relies on ReadModuleHeader having refused files shorter than their header; otherwise the
  // unsigned subtraction would wrap to a huge size.
  const uint64_t after_header = bytes.size() - info->header_bytes;
  if (pattern_bytes > after_header) {
    return std::to_string(info->patterns) + " patterns need " + std::to_string(pattern_bytes) +
           " bytes, the file has " + std::to_string(after_header) + " after its header";
  }
  uint32_t last_sample = 0;
  for (const InstrumentInfo& instrument : info->instruments) {
    info->sample_bytes += instrument.length;
    // Ends as the length of the last instrument that has a sample; empty slots behind it do not
    // reset it.
    if (instrument.length != 0) last_sample = instrument.length;
  }
  const uint64_t room = after_header - pattern_bytes;
  // Only the last sample may run past the end of the file. With 5000 bytes of room, samples of
  // 4000 and 3000 pass, as 7000 is within 5000 + 3000; samples of 6000 and 1000 are refused, as
  // 7000 is more than 5000 + 1000.
  if (info->sample_bytes > room + last_sample) {
    return "the samples need " + std::to_string(info->sample_bytes) + " bytes, the file has " +
           std::to_string(room) + " after its patterns";
  }
  if (info->signature.empty()) return CheckOldLayout(bytes, *header, *info);
  return {};
}

std::string FormatModuleInfo(const ModuleInfo& info, const std::string& duration,
                             const std::vector<std::string>& effect_notes) {
  std::string out;
  // snprintf cuts text that does not fit here, so the order list, the duration and the effect
  // notes, whose lengths vary freely, are appended to out directly.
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
  // The label stands before the first note only; later notes are indented by the same eleven
  // characters to line up under it.
  for (size_t i = 0; i < effect_notes.size(); ++i)
    out += (i == 0 ? "\neffects    " : "\n           ") + effect_notes[i];
  out += "\ninstruments\n  no  name                    length  loop start  loop length  volume  finetune\n";
  for (size_t i = 0; i < info.instruments.size(); ++i) {
    const InstrumentInfo& instrument = info.instruments[i];
    // A slot with a name but no sample is still listed. Rows keep their slot's number, so with
    // slot 2 left out the table runs 1, 3.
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
  // Counts the slots that have a sample, so the number can be lower than the rows in the --info
  // table, where named slots without one appear too.
  for (const InstrumentInfo& instrument : info.instruments) instruments += instrument.length > 0;
  return (info.title.empty() ? std::string("(no title)") : "\"" + info.title + "\"") + ": " +
         (info.signature.empty() ? std::string("15-instrument module") : info.signature + " module") + ", " +
         count(info.channels, "channel") + ", " + count(instruments, "instrument") + ", " +
         count(info.song_length, "order");
}

}  // namespace zwermplay
