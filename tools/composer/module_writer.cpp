/*
 * Builds the module front to back in one growing vector: title, instrument records, song fields,
 * the signature if the layout has one, patterns, then samples. Raw bytes are laid over that and
 * truncation comes last, so both use offsets in the finished file. Values that do not fit are cut
 * to their field without an error, so ranges have to be checked beforehand. ModuleSize adds up the
 * same parts without writing them and must change along with WriteModule.
 */
#include "tools/composer/module_writer.h"

#include <algorithm>

namespace composer {
namespace {

// Only the low 16 bits survive: 0x12345 is written as 23 45.
void PutBigEndian16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

// Shorter text is padded with zeros; longer text is cut at `width` and then has no closing zero.
void PutText(std::vector<uint8_t>& out, const std::string& text, size_t width) {
  for (size_t i = 0; i < width; ++i) out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

void PutInstrumentRecord(std::vector<uint8_t>& out, const std::optional<Instrument>& instrument,
                         bool loop_in_words) {
  if (!instrument) {
    // An unused slot: no sample, and the customary one-unit "no loop" length.
    PutText(out, "", kInstrumentNameBytes);
    PutBigEndian16(out, 0);
    out.push_back(0);
    out.push_back(0);
    PutBigEndian16(out, 0);
    PutBigEndian16(out, 1);
    return;
  }
  // The score holds loop points in bytes. Dividing by 2 rounds an odd value down, so 9 would
  // become word 4. The sample length below is in words in both layouts.
  const uint32_t unit = loop_in_words ? 2 : 1;
  PutText(out, instrument->name, kInstrumentNameBytes);
  PutBigEndian16(out, static_cast<uint32_t>(instrument->sample.size() / 2));
  // Masking stores a negative finetune as a 4-bit two's complement value: -3 becomes 0x0D.
  out.push_back(instrument->finetune & 0x0F);
  out.push_back(instrument->volume);
  if (instrument->looped) {
    PutBigEndian16(out, instrument->loop_start / unit);
    PutBigEndian16(out, instrument->loop_length / unit);
  } else {
    PutBigEndian16(out, 0);
    PutBigEndian16(out, 1);
  }
}

// An empty list counts as one pattern because the order list is filled with zeros, and a zero asks
// for pattern 0.
int PatternCount(const Score& score) {
  // A player reads as many patterns as the highest order-list entry asks for.
  return score.orders.empty() ? 1 : 1 + *std::max_element(score.orders.begin(), score.orders.end());
}

}  // namespace

size_t ModuleSize(const Score& score) {
  const Layout& layout = *score.layout;
  size_t size = layout.signature.empty() ? kShortHeaderBytes : kLongHeaderBytes;
  size += static_cast<size_t>(PatternCount(score)) * kRowsPerPattern * layout.channel_count * 4;
  for (int i = 0; i < layout.instrument_count; ++i) {
    if (score.instruments[i]) size += score.instruments[i]->sample.size();
  }
  return size;
}

std::vector<uint8_t> WriteModule(const Score& score) {
  const Layout& layout = *score.layout;
  const bool long_layout = !layout.signature.empty();
  std::vector<uint8_t> out;
  PutText(out, score.title, kModuleTitleBytes);
  for (int i = 0; i < layout.instrument_count; ++i)
    PutInstrumentRecord(out, score.instruments[i], long_layout);
  out.push_back(score.song_length.value_or(static_cast<uint8_t>(score.orders.size())));
  out.push_back(score.restart);
  for (int i = 0; i < kOrderListEntries; ++i)
    out.push_back(i < static_cast<int>(score.orders.size()) ? score.orders[i] : 0);
  if (long_layout) out.insert(out.end(), layout.signature.begin(), layout.signature.end());

  const int pattern_count = PatternCount(score);
  // A pattern's number is its position in the file, so a gap has to be filled: with orders 0 and 2
  // and no pattern 1 in the score, an empty one is written in its place.
  const std::vector<Cell> empty(static_cast<size_t>(kRowsPerPattern * layout.channel_count));
  for (int p = 0; p < pattern_count; ++p) {
    auto found = score.patterns.find(p);
    for (const Cell& cell : found == score.patterns.end() ? empty : found->second) {
      // Has to stay the inverse of the unpacking in ReadModule. Instrument 0x1F, period 428
      // (0x1AC), effect 0xC and parameter 0x40 give 11 AC FC 40.
      out.push_back(static_cast<uint8_t>((cell.instrument & 0xF0) | ((cell.period >> 8) & 0x0F)));
      out.push_back(static_cast<uint8_t>(cell.period));
      out.push_back(static_cast<uint8_t>(((cell.instrument & 0x0F) << 4) | (cell.effect & 0x0F)));
      out.push_back(cell.param);
    }
  }
  for (int i = 0; i < layout.instrument_count; ++i) {
    if (!score.instruments[i]) continue;
    for (int8_t s : score.instruments[i]->sample) out.push_back(static_cast<uint8_t>(s));
  }
  // Applied in the order of the list, so a later entry wins where two overlap. One that reaches
  // past the end makes the module longer first.
  for (const RawBytes& raw : score.raw) {
    if (out.size() < raw.offset + raw.bytes.size()) out.resize(raw.offset + raw.bytes.size());
    std::copy(raw.bytes.begin(), raw.bytes.end(), out.begin() + raw.offset);
  }
  if (score.truncated_size) out.resize(*score.truncated_size);
  return out;
}

}  // namespace composer
