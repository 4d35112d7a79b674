/*
 * Counts the pattern rows that use effects from a fixed table and words the result as sentences.
 * FindUnplayedEffects walks the distinct patterns of the order list cell by cell and returns the
 * table entries that occur, in table order. DescribeUnplayedEffects then splits that list by
 * whether an effect shortens the song and writes one sentence for each group that is not empty.
 * Nothing is kept between calls.
 */
#include "host/zwermplay/unplayed_effects.h"

#include <array>
#include <set>

#include "host/module/module_reader.h"
#include "player/song/module_format.h"

namespace zwermplay {
namespace {

constexpr uint8_t kExtended = 0xE;

struct EffectKind {
  uint8_t effect;    // the cell's effect number
  int sub_effect;    // for 0xE, the parameter's high nibble; otherwise -1
  bool needs_value;  // only a non-zero value does anything in other players (E60 marks a loop's start)
  bool shortens;
  std::string_view name;
};

// The results come out in the order of these entries. Their names are string literals, so the
// views copied into an UnplayedEffect stay valid for the whole run.
constexpr std::array<EffectKind, 11> kUnplayed{{
    {0x7, -1, false, false, "tremolo (7xy)"},
    {0x8, -1, false, false, "panning (8xy)"},
    {kExtended, 0x0, false, false, "the filter switch (E0x)"},
    {kExtended, 0x3, false, false, "glissando (E3x)"},
    {kExtended, 0x4, false, false, "vibrato waveforms (E4x)"},
    {kExtended, 0x5, false, false, "finetune changes (E5x)"},
    {kExtended, 0x6, true, true, "pattern loops (E6x)"},
    {kExtended, 0x7, false, false, "tremolo waveforms (E7x)"},
    {kExtended, 0x8, false, false, "panning (E8x)"},
    {kExtended, 0xE, true, true, "pattern delays (EEx)"},
    {kExtended, 0xF, false, false, "loop inversion (EFx)"},
}};

bool IsKind(const EffectKind& kind, uint8_t effect, uint8_t parameter) {
  if (effect != kind.effect) return false;
  if (kind.sub_effect >= 0 && parameter >> 4 != kind.sub_effect) return false;
  // With a sub-effect only the low nibble is the value: E60 has parameter 0x60, so its value is 0
  // and it is no pattern loop, while E63 gives 3 and is one.
  const uint8_t value = kind.sub_effect >= 0 ? parameter & 0x0F : parameter;
  return !kind.needs_value || value != 0;
}

std::string Rows(int rows) { return std::to_string(rows) + (rows == 1 ? " row" : " rows"); }

// "a on 2 rows, b on 1 row and c on 5 rows"
std::string List(const std::vector<const UnplayedEffect*>& effects) {
  std::string text;
  for (size_t i = 0; i < effects.size(); ++i) {
    if (i > 0) text += i + 1 == effects.size() ? " and " : ", ";
    text += std::string(effects[i]->name) + " on " + Rows(effects[i]->rows);
  }
  return text;
}

}  // namespace

std::vector<UnplayedEffect> FindUnplayedEffects(const std::vector<uint8_t>& bytes, const ModuleInfo& info) {
  std::array<int, kUnplayed.size()> rows{};
  const uint64_t pattern_bytes = static_cast<uint64_t>(kRowsPerPattern) * info.channels * kCellBytes;
  // The set drops repeats: a pattern that stands five times in the order list is read once.
  for (uint8_t pattern : std::set<uint8_t>(info.orders.begin(), info.orders.end())) {
    const uint64_t start = info.header_bytes + pattern * pattern_bytes;
    if (start + pattern_bytes > bytes.size()) continue;  // a file played by --force may end early
    for (int row = 0; row < kRowsPerPattern; ++row) {
      // Marks are kept for one row across its channels, so two channels with the same effect add
      // one row, not two.
      std::array<bool, kUnplayed.size()> used{};
      for (int channel = 0; channel < info.channels; ++channel) {
        const host::ModuleCell cell =
            host::UnpackModuleCell(bytes.data() + start + (row * info.channels + channel) * kCellBytes);
        for (size_t k = 0; k < kUnplayed.size(); ++k)
          used[k] = used[k] || IsKind(kUnplayed[k], cell.effect, cell.param);
      }
      for (size_t k = 0; k < kUnplayed.size(); ++k) rows[k] += used[k];
    }
  }
  std::vector<UnplayedEffect> found;
  for (size_t k = 0; k < kUnplayed.size(); ++k) {
    if (rows[k] > 0) found.push_back({kUnplayed[k].name, kUnplayed[k].shortens, rows[k]});
  }
  return found;
}

std::vector<std::string> DescribeUnplayedEffects(const std::vector<UnplayedEffect>& effects) {
  // These point into the caller's vector, which outlives them, as they are used only until the
  // return.
  std::vector<const UnplayedEffect*> skipped;
  std::vector<const UnplayedEffect*> ignored;
  for (const UnplayedEffect& effect : effects) (effect.shortens ? skipped : ignored).push_back(&effect);
  std::vector<std::string> sentences;
  if (!skipped.empty()) {
    sentences.push_back("uses " + List(skipped) +
                        ", which this player skips: it ends sooner than in other players");
  }
  if (!ignored.empty()) {
    sentences.push_back("uses " + List(ignored) +
                        ", which this player ignores: it sounds different in other players");
  }
  return sentences;
}

}  // namespace zwermplay
