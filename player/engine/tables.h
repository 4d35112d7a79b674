#pragma once
// The engine's note tables: periods by finetune and note, the note of a
// pattern period, and the vibrato waveform.

#include <array>
#include <cstdint>

inline constexpr int kPeriodTableRows = 16;  // finetune as stored: 0..7 = +0..+7, 8..15 = -8..-1
inline constexpr int kNotesPerRow = 36;      // C-1 .. B-3
inline constexpr int kLowestNote = 0;
inline constexpr int kHighestNote = kNotesPerRow - 1;
inline constexpr uint16_t kHighestIndexedPeriod = 856;  // NoteIndexTable covers 0..856
inline constexpr int kVibratoTableEntries = 32;

using PeriodRow = std::array<uint16_t, kNotesPerRow>;
extern const std::array<PeriodRow, kPeriodTableRows> PeriodTable;
// Entry p is 2 x n for the note n a finetune-0 period p stands for: the largest
// n whose row-0 period is at least p (a period between two notes counts as the
// lower note). 2 x n is the byte offset of the note's entry in a period row.
extern const std::array<uint8_t, kHighestIndexedPeriod + 1> NoteIndexTable;
// Half a sine wave; the vibrato takes the sign from its position.
extern const std::array<uint8_t, kVibratoTableEntries> VibratoTable;

// The note a pattern period stands for, 0..35. A period above the table
// (possible as a raw pattern period, or after slides at negative finetunes)
// counts as the lowest note.
inline int NoteOfPeriod(uint32_t period) {
  return period <= kHighestIndexedPeriod ? NoteIndexTable[period] >> 1 : kLowestNote;
}
// The note a sounding period stands for in its own finetune row, by the same
// rule: the largest n whose period in the row is at least period, and the
// lowest note for a period above the row. (The finetune-0 table would read
// most periods of a negative finetune as the note below.)
inline int NoteInRow(const PeriodRow& row, uint32_t period) {
  int note = kHighestNote;
  while (note > kLowestNote && row[note] < period) --note;
  return note;
}
