/*
 * Converts between note names, note indexes 0..35 and periods. Both tables go by semitone, so an
 * index divides into octave (/ 12) and name (% 12) in either direction.
 */
#include "tools/composer/notes.h"

#include <array>

namespace composer {
namespace {

// The standard ProTracker periods at finetune 0, octaves 1 to 3 (fixed values).
constexpr std::array<uint16_t, kNoteCount> kPeriods = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,  //
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,  //
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
};

constexpr std::array<std::string_view, 12> kNames = {"C-", "C#", "D-", "D#", "E-", "F-",
                                                     "F#", "G-", "G#", "A-", "A#", "B-"};

}  // namespace

// An index outside the table, negative ones included, throws std::out_of_range.
uint16_t NotePeriod(int note) { return kPeriods.at(note); }

std::optional<int> ParseNoteName(std::string_view text) {
  if (text.size() != 3 || text[2] < '1' || text[2] > '3') return std::nullopt;
  for (int semitone = 0; semitone < 12; ++semitone) {
    // "F#2" gives 12 * 1 + 6 = 18, whose period is 302.
    if (text.substr(0, 2) == kNames[semitone]) return 12 * (text[2] - '1') + semitone;
  }
  return std::nullopt;
}

std::string FormatPeriod(uint16_t period) {
  if (period == 0) return "---";
  // Only an exact match gets a name: 302 is "F#2", 303 is "p303".
  for (int note = 0; note < kNoteCount; ++note) {
    if (kPeriods[note] == period) {
      return std::string(kNames[note % 12]) + static_cast<char>('1' + note / 12);
    }
  }
  return "p" + std::to_string(period);
}

}  // namespace composer
