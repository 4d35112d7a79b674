#pragma once
// Note names of the pattern notation and their finetune-0 periods.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace composer {

inline constexpr int kNoteCount = 36;  // C-1 .. B-3

// Period of note n (12 * (octave - 1) + semitone, C = 0) at finetune 0.
uint16_t NotePeriod(int note);

// "C-2", "C#2", ... "B-3" -> note index; nullopt for anything else.
std::optional<int> ParseNoteName(std::string_view text);

// The note name of a period that is exactly a finetune-0 note, else "p<period>";
// "---" for 0.
std::string FormatPeriod(uint16_t period);

}  // namespace composer
