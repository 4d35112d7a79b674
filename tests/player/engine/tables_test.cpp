// Spot checks of the note tables and the tempo conversion against values
// worked out by hand.
#include "player/engine/tables.h"

#include <gtest/gtest.h>

#include "player/engine/engine_state.h"
#include "player/engine/timer.h"

namespace engine_test {
namespace {

TEST(NoteTables, PeriodTableCornersAndNegativeFinetunes) {
  EXPECT_EQ(PeriodTable[0][0], 856);   // C-1
  EXPECT_EQ(PeriodTable[0][35], 113);  // B-3
  EXPECT_EQ(PeriodTable[7][35], 108);  // the highest pitch of all
  EXPECT_EQ(PeriodTable[8][0], 907);   // finetune -8: the lowest pitch of all
  EXPECT_EQ(PeriodTable[8][1], 856);
  EXPECT_EQ(PeriodTable[12][10], 494);
  EXPECT_EQ(PeriodTable[15][25], 203);
}

TEST(NoteTables, NoteIndexTableReadsBetweenNotesAsTheLowerNote) {
  struct Case {
    uint16_t period;
    int note;
  };
  const Case cases[] = {{0, 35},  {1, 35},  {113, 35}, {114, 34}, {120, 34}, {121, 33}, {500, 9},
                        {508, 9}, {509, 8}, {763, 1},  {808, 1},  {809, 0},  {856, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(NoteIndexTable[c.period], 2 * c.note) << c.period;
    EXPECT_EQ(NoteOfPeriod(c.period), c.note) << c.period;
  }
  // Beyond the table (a raw pattern period, or a slide at a negative finetune): the lowest note.
  EXPECT_EQ(NoteOfPeriod(857), 0);
  EXPECT_EQ(NoteOfPeriod(907), 0);
  EXPECT_EQ(NoteOfPeriod(4095), 0);
}

TEST(NoteTables, NoteInRowReadsAPeriodAsANoteOfItsOwnFinetune) {
  for (int f = 0; f < kPeriodTableRows; ++f) {
    const PeriodRow& row = PeriodTable[f];
    for (int n = kLowestNote; n <= kHighestNote; ++n) {
      EXPECT_EQ(NoteInRow(row, row[n]), n) << "finetune row " << f << ", note " << n;
      // Between two notes: the lower one.
      if (n > kLowestNote) {
        EXPECT_EQ(NoteInRow(row, row[n] + 1u), n - 1) << "row " << f << ", note " << n;
      }
    }
    EXPECT_EQ(NoteInRow(row, row[kLowestNote] + 1u), kLowestNote) << "above the row, row " << f;
    EXPECT_EQ(NoteInRow(row, 0), kHighestNote) << "a cut's period 0, row " << f;
  }
  // At finetune 0 it is the pattern periods' rule.
  for (uint32_t p = 0; p <= 1000; ++p) EXPECT_EQ(NoteInRow(PeriodTable[0], p), NoteOfPeriod(p)) << p;
}

TEST(NoteTables, VibratoTableIsHalfASine) {
  EXPECT_EQ(VibratoTable[0], 0);
  EXPECT_EQ(VibratoTable[4], 98);
  EXPECT_EQ(VibratoTable[16], 255);
  EXPECT_EQ(VibratoTable[31], 25);
}

TEST(TickRate, IncrementIsFloorOfTicksTimesTwoToThe32Over1000) {
  struct Case {
    uint16_t q;
    uint32_t increment;
  };
  const Case cases[] = {{50, 0x0CCCCCCC}, {12, 0x03126E97}, {102, 0x1A1CAC08}, {51, 0x0D0E5604}};
  for (const Case& c : cases) {
    TempoAccumulator = 0x12345678;
    SetTickRate(c.q);
    EXPECT_EQ(TempoIncrement, c.increment) << c.q;
    EXPECT_EQ(TempoAccumulator, 0x12345678u) << "the accumulator is kept";
  }
  ResetEngine();
}

}  // namespace
}  // namespace engine_test
