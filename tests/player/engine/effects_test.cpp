// Each effect, tick by tick: the pitch that sounds, the period, the volume and
// the request to the voice phases on channel 0, against tables worked out by
// hand. FrequencyTable is the identity here, so Frequency reads as the period
// that sounds (0 for a frozen voice).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "player/song/song.h"
#include "tests/player/engine/engine_fixture.h"

namespace engine_test {
namespace {

// Instruments of every case: 1 loud (plays at 63), 2 at finetune -8, 3 at volume 20.
constexpr char kHeader[] = R"(
order 0
instrument 1 "loud" wave=square length=4000 loop=0,4000 volume=64
instrument 2 "low" wave=square length=64 loop=0,64 volume=40 finetune=-8
instrument 3 "soft" wave=square length=64 loop=0,64 volume=20
instrument 4 "short loop" wave=square length=400 loop=0,64 volume=20
instrument 5 "empty" wave=silence length=0 volume=20
pattern 0
)";

// What channel 0 shows after one tick. A row of a table is one of these, so a case fails on the
// exact tick and field where the engine departs from the hand-worked values.
struct TickState {
  int tick;
  // Parts from period while vibrato or arpeggio bends the pitch: 44F on period 428 sounds 417 on
  // tick 1 while the period stays 428.
  uint16_t sounding;  // Frequency
  // The base that slides move and that vibrato and arpeggio start from without changing it.
  uint16_t period;
  uint16_t volume;
  // The request still pending when the state is taken: kTriggerNote when a note starts or restarts
  // on this tick, otherwise kTriggerNone.
  uint16_t trigger;
  // Comparing two vectors of states in Check needs this; it compares every field, the tick number
  // included.
  bool operator==(const TickState&) const = default;
};

// Lets a failed comparison print readable states instead of raw bytes. It must stay in the
// namespace of TickState, where argument-dependent lookup from inside GoogleTest finds it.
std::ostream& operator<<(std::ostream& out, const TickState& s) {
  return out << "{tick " << s.tick << ": sounds " << s.sounding << ", period " << s.period << ", volume "
             << s.volume << ", trigger " << s.trigger << "}";
}

// One score fragment with its expected course. The length of ticks also sets how long the fragment
// is played, so a table may stop in the middle of a row once its point is made.
struct EffectCase {
  const char* name;
  const char* rows;              // pattern 0, from row 00 (speed 6 unless the rows change it)
  std::vector<TickState> ticks;  // from tick 0 on, every tick
};

// Runs short scores through the row and effect code without the timer interrupt, so a tick is
// exactly one pass of the loop in Play and nothing depends on the machine's clock.
class Effects : public EngineFixture {
 protected:
  // Ticks as the timer handler runs them, each followed by the voice phases
  // (which consume the requests); the state is taken before the phases run.
  std::vector<TickState> Play(const char* rows, size_t count) {
    // One test plays many cases in turn, so each has to start from a reset engine; otherwise
    // remembered speeds, depths and vibrato positions would leak from one case into the next.
    ResetEngine();
    Load(std::string(kHeader) + rows);
    // Has to follow Load, which initialises the card and fills FrequencyTable with its real
    // values; set earlier, the identity would be overwritten.
    UseIdentityFrequencies();
    std::vector<TickState> states;
    for (int tick = 0; static_cast<size_t>(tick) < count; ++tick) {
      // The first decrement after a reset reaches 0, so tick 0 reads row 00. At speed 6 the next
      // five ticks run effects only and tick 6 reads row 01, which is why a second row's results
      // start at {6, ...} in the tables.
      if (--SongPosition.TickCountdown == 0) {
        ProcessRow();
      } else {
        // Slides, vibrato, arpeggio, retrigger and cut act here, so at speed 6 they get five steps
        // a row (ticks 1 to 5), not six.
        ProcessEffectTick();
      }
      const ChannelState& c = Channels[0];
      states.push_back({tick, c.Frequency, c.Period, c.Volume, c.TriggerState});
      // Without the two phases a request would stay pending, and the T of tick 0 would still show
      // on tick 1, where the tables expect N.
      RampDownVoices();
      UpdateVoices();
    }
    return states;
  }

  // Plays each case for as many ticks as its table holds. EXPECT_EQ lets the remaining cases run
  // after a mismatch, and the trace puts the case's name into the failure text.
  void Check(const std::vector<EffectCase>& cases) {
    for (const EffectCase& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(Play(c.rows, c.ticks.size()), c.ticks);
    }
  }
};

// Short forms for the last column: N for a tick that requests nothing, T for one that starts or
// restarts the note.
constexpr uint16_t N = kTriggerNone;
constexpr uint16_t T = kTriggerNote;

// 1xx and 2xx move the period on effect ticks only, while E1x and E2x move it once on the row's
// tick. Each step is cut at the limit: 220 takes 808 to 840, then 872 becomes 856. The lower limit
// depends on finetune: at -8, 904 + 16 = 920 becomes 907. From period 0, E1F goes below zero and
// still ends at 113.
TEST_F(Effects, PortamentoAndFinePortamento) {
  Check({
      {"1FF at period 120 stops at 113, the highest note",
       "00 p120 01 1FF\n",
       {{0, 120, 120, 63, T}, {1, 113, 113, 63, N}, {2, 113, 113, 63, N}}},
      {"220 slides down to 856, the lowest note of finetune 0",
       "00 C#1 01 220\n",
       {{0, 808, 808, 63, T}, {1, 840, 840, 63, N}, {2, 856, 856, 63, N}, {3, 856, 856, 63, N}}},
      {"at finetune -8 the lowest note is 907 (C#1 reads as its note 1, 856)",
       "00 C#1 02 210\n",
       {{0, 856, 856, 40, T},
        {1, 872, 872, 40, N},
        {2, 888, 888, 40, N},
        {3, 904, 904, 40, N},
        {4, 907, 907, 40, N}}},
      {"E1F after a note cut (period 0) stops at 113, on the row's own tick",
       "00 C-2 01 EC1\n01 --- .. E1F\n",
       {{0, 428, 428, 63, T},
        {1, 0, 0, 63, N},
        {2, 0, 0, 63, N},
        {3, 0, 0, 63, N},
        {4, 0, 0, 63, N},
        {5, 0, 0, 63, N},
        {6, 113, 113, 63, N},
        {7, 113, 113, 63, N}}},
      {"E23 sounds 3 lower at once, and only once",
       "00 C-2 01 E23\n",
       {{0, 431, 431, 63, T}, {1, 431, 431, 63, N}, {2, 431, 431, 63, N}}},
      {"E15 sounds 5 higher at once", "00 C-2 01 E15\n", {{0, 423, 423, 63, T}, {1, 423, 423, 63, N}}},
  });
}

// A note beside 3xx sets only the target, so no trigger follows, and the last step lands on the
// target: 383 - 5 = 378 becomes 381. In 5xy the volume moves by x - y, unlike Axy: 5A2 gives 10 -
// 2 = +8 and 557 gives 5 - 7 = -2. The sum is held at 63, so 56 + 8 ends there.
TEST_F(Effects, TonePortamento) {
  Check({
      {"305 toward C-1, then 300 continues at speed 5",
       "00 C-2 01 ...\n01 C-1 .. 305\n02 --- .. 300\n",
       {{0, 428, 428, 63, T},
        {1, 428, 428, 63, N},
        {2, 428, 428, 63, N},
        {3, 428, 428, 63, N},
        {4, 428, 428, 63, N},
        {5, 428, 428, 63, N},
        {6, 428, 428, 63, N},  // the note is only the target
        {7, 433, 433, 63, N},
        {8, 438, 438, 63, N},
        {9, 443, 443, 63, N},
        {10, 448, 448, 63, N},
        {11, 453, 453, 63, N},
        {12, 453, 453, 63, N},
        {13, 458, 458, 63, N}}},
      {"300 with no earlier tone portamento leaves the period",
       "00 C-2 01 ...\n01 C-3 .. 300\n",
       {{0, 428, 428, 63, T},
        {1, 428, 428, 63, N},
        {2, 428, 428, 63, N},
        {3, 428, 428, 63, N},
        {4, 428, 428, 63, N},
        {5, 428, 428, 63, N},
        {6, 428, 428, 63, N},
        {7, 428, 428, 63, N}}},
      {"3FF stops at the target",
       "00 C-2 01 ...\n01 C-3 .. 3FF\n",
       {{0, 428, 428, 63, T},
        {1, 428, 428, 63, N},
        {2, 428, 428, 63, N},
        {3, 428, 428, 63, N},
        {4, 428, 428, 63, N},
        {5, 428, 428, 63, N},
        {6, 428, 428, 63, N},
        {7, 214, 214, 63, N},
        {8, 214, 214, 63, N}}},
      {"5A2 slides the volume by +8 a tick and goes on at the remembered speed",
       "00 C-2 01 C20\n01 D-2 .. 305\n02 --- .. 5A2\n",
       {{0, 428, 428, 32, T},
        {1, 428, 428, 32, N},
        {2, 428, 428, 32, N},
        {3, 428, 428, 32, N},
        {4, 428, 428, 32, N},
        {5, 428, 428, 32, N},
        {6, 428, 428, 32, N},
        {7, 423, 423, 32, N},
        {8, 418, 418, 32, N},
        {9, 413, 413, 32, N},
        {10, 408, 408, 32, N},
        {11, 403, 403, 32, N},
        {12, 403, 403, 32, N},
        {13, 398, 398, 40, N},
        {14, 393, 393, 48, N},
        {15, 388, 388, 56, N},
        {16, 383, 383, 63, N},
        {17, 381, 381, 63, N}}},
      {"557 changes the volume by -2 a tick",
       "00 C-2 01 ...\n01 --- .. 557\n",
       {{0, 428, 428, 63, T},
        {1, 428, 428, 63, N},
        {2, 428, 428, 63, N},
        {3, 428, 428, 63, N},
        {4, 428, 428, 63, N},
        {5, 428, 428, 63, N},
        {6, 428, 428, 63, N},
        {7, 428, 428, 61, N},
        {8, 428, 428, 59, N},
        {9, 428, 428, 57, N}}},
  });
}

// The position grows by 4 times the speed on each effect tick and carries on over a new row. The
// offset is entry times depth over 128, rounded down: 98 x 15 / 128 = 11, so 428 sounds as 417.
// The first half of the cycle lowers the period and the second raises it. Only the sounding value
// is held within 113 to 856. Here period 0 minus 11 wraps to a large unsigned number and ends at
// 856, whereas E1F from 0 ends at 113.
TEST_F(Effects, Vibrato) {
  Check({
      {"44F from a new note: position 16 (entry 4, 98) gives -11; 128 gives 0, 144 gives +11",
       "00 C-2 01 44F | --- .. F0A\n",
       {{0, 428, 428, 63, T},
        {1, 417, 428, 63, N},
        {2, 407, 428, 63, N},
        {3, 401, 428, 63, N},
        {4, 399, 428, 63, N},
        {5, 401, 428, 63, N},
        {6, 407, 428, 63, N},
        {7, 417, 428, 63, N},
        {8, 428, 428, 63, N},
        {9, 439, 428, 63, N}}},
      {"6A0 after 483 keeps depth 3 and speed 8 and slides the volume",
       "00 C-2 03 483\n01 --- .. 6A0\n",
       {{0, 428, 428, 20, T},
        {1, 424, 428, 20, N},
        {2, 423, 428, 20, N},
        {3, 424, 428, 20, N},
        {4, 428, 428, 20, N},
        {5, 432, 428, 20, N},
        {6, 432, 428, 20, N},  // no effect from 7 up: the last vibrato pitch stays
        {7, 433, 428, 30, N},
        {8, 432, 428, 40, N},
        {9, 428, 428, 50, N},
        {10, 424, 428, 60, N},
        {11, 423, 428, 63, N}}},
      {"440 keeps the remembered depth",
       "00 C-2 01 48F\n01 --- .. 440\n",
       {{0, 428, 428, 63, T},
        {1, 407, 428, 63, N},
        {2, 399, 428, 63, N},
        {3, 407, 428, 63, N},
        {4, 428, 428, 63, N},
        {5, 449, 428, 63, N},
        {6, 449, 428, 63, N},
        {7, 455, 428, 63, N},
        {8, 457, 428, 63, N}}},
      {"at B-3 the raised pitch is held at 113",
       "00 B-3 01 44F\n",
       {{0, 113, 113, 63, T}, {1, 113, 113, 63, N}, {2, 113, 113, 63, N}}},
      {"after a note cut the lowered period wraps below 0 and is held at 856",
       "00 C-2 01 EC1\n01 --- .. 44F\n",
       {{0, 428, 428, 63, T},
        {1, 0, 0, 63, N},
        {2, 0, 0, 63, N},
        {3, 0, 0, 63, N},
        {4, 0, 0, 63, N},
        {5, 0, 0, 63, N},
        {6, 0, 0, 63, N},
        {7, 856, 0, 63, N},
        {8, 856, 0, 63, N}}},
  });
}

// The tick within the row, modulo 3, picks base, x or y, so tick 3 is back at the base. Steps are
// notes in the channel's own finetune: four above C-2 is 339 normally but 360 at finetune -8. The
// period never changes. As tick 0 of a row without a note leaves the pitch alone, 285 from tick 5
// still sounds on tick 6.
TEST_F(Effects, Arpeggio) {
  Check({
      {"037: +3 on tick 1, +7 on tick 2, base on tick 3",
       "00 C-2 01 037\n",
       {{0, 428, 428, 63, T},
        {1, 360, 428, 63, N},
        {2, 285, 428, 63, N},
        {3, 428, 428, 63, N},
        {4, 360, 428, 63, N},
        {5, 285, 428, 63, N}}},
      {"without a note tick 0 keeps the previous pitch",
       "00 C-2 01 037\n01 --- .. 047\n",
       {{0, 428, 428, 63, T},
        {1, 360, 428, 63, N},
        {2, 285, 428, 63, N},
        {3, 428, 428, 63, N},
        {4, 360, 428, 63, N},
        {5, 285, 428, 63, N},
        {6, 285, 428, 63, N},
        {7, 339, 428, 63, N},
        {8, 285, 428, 63, N},
        {9, 428, 428, 63, N}}},
      {"notes above B-3 are held at B-3",
       "00 A-3 01 0F1\n",
       {{0, 127, 127, 63, T}, {1, 113, 127, 63, N}, {2, 120, 127, 63, N}, {3, 127, 127, 63, N}}},
      {"a period above 856 (C-1 at finetune -8 is 907) counts as note 0",
       "00 C-1 02 037\n",
       {{0, 907, 907, 40, T}, {1, 762, 907, 40, N}, {2, 604, 907, 40, N}, {3, 907, 907, 40, N}}},
      {"at finetune -8 the steps are counted from the channel's own note (C-2 is 453 there)",
       "00 C-2 02 047\n",
       {{0, 453, 453, 40, T}, {1, 360, 453, 40, N}, {2, 302, 453, 40, N}, {3, 453, 453, 40, N}}},
  });
}

// Axy works on effect ticks, Cxx, EAx and EBx once on the row's tick. Results stay within 0 to 63:
// 60 + 5 ends at 63, 6 - 7 at 0, and C40, which is 64, at 63. Instrument 3 starts at 20, which
// leaves room to see a change in both directions.
TEST_F(Effects, VolumeEffects) {
  Check({
      {"A50 raises by 5 a tick and stops at 63",
       "00 C-2 01 C3C\n01 --- .. A50\n",
       {{0, 428, 428, 60, T},
        {1, 428, 428, 60, N},
        {2, 428, 428, 60, N},
        {3, 428, 428, 60, N},
        {4, 428, 428, 60, N},
        {5, 428, 428, 60, N},
        {6, 428, 428, 60, N},
        {7, 428, 428, 63, N},
        {8, 428, 428, 63, N}}},
      {"A57 raises by 5: y is ignored while x is not 0",
       "00 C-2 03 A57\n",
       {{0, 428, 428, 20, T}, {1, 428, 428, 25, N}, {2, 428, 428, 30, N}, {3, 428, 428, 35, N}}},
      {"A07 lowers by 7 and stops at 0",
       "00 C-2 03 A07\n",
       {{0, 428, 428, 20, T},
        {1, 428, 428, 13, N},
        {2, 428, 428, 6, N},
        {3, 428, 428, 0, N},
        {4, 428, 428, 0, N}}},
      {"C40 and CFF set 63, C20 sets 32, C00 sets 0",
       "00 C-2 03 C40\n01 --- .. C20\n02 --- .. CFF\n03 --- .. C00\n",
       {{0, 428, 428, 63, T},
        {1, 428, 428, 63, N},
        {2, 428, 428, 63, N},
        {3, 428, 428, 63, N},
        {4, 428, 428, 63, N},
        {5, 428, 428, 63, N},
        {6, 428, 428, 32, N},
        {7, 428, 428, 32, N},
        {8, 428, 428, 32, N},
        {9, 428, 428, 32, N},
        {10, 428, 428, 32, N},
        {11, 428, 428, 32, N},
        {12, 428, 428, 63, N},
        {13, 428, 428, 63, N},
        {14, 428, 428, 63, N},
        {15, 428, 428, 63, N},
        {16, 428, 428, 63, N},
        {17, 428, 428, 63, N},
        {18, 428, 428, 0, N}}},
      {"EA5 adds 5 and EBF takes 15, once, at the row",
       "00 C-2 03 EA5\n01 --- .. EBF\n",
       {{0, 428, 428, 25, T},
        {1, 428, 428, 25, N},
        {2, 428, 428, 25, N},
        {3, 428, 428, 25, N},
        {4, 428, 428, 25, N},
        {5, 428, 428, 25, N},
        {6, 428, 428, 10, N},
        {7, 428, 428, 10, N}}},
  });
}

// These effects compare their number with the tick inside the row, which at speed 6 runs only to
// 5, so EC6 and ED6 never come due. E92 fires on its multiples, 2 and 4, and E90 on none. A cut
// sets period and pitch to 0 but leaves the volume. A delayed note holds back pitch and trigger
// only: the instrument's volume applies at the row, while the old note still sounds.
TEST_F(Effects, RetriggerCutAndDelay) {
  Check({
      {"E93 at speed 6 restarts on tick 3 only",
       "00 C-2 01 E93\n",
       {{0, 428, 428, 63, T},
        {1, 428, 428, 63, N},
        {2, 428, 428, 63, N},
        {3, 428, 428, 63, T},
        {4, 428, 428, 63, N},
        {5, 428, 428, 63, N},
        {6, 428, 428, 63, N}}},
      {"E92 restarts on ticks 2 and 4, without a note in the cell too",
       "00 C-2 01 ...\n01 --- .. E92\n",
       {{0, 428, 428, 63, T},
        {1, 428, 428, 63, N},
        {2, 428, 428, 63, N},
        {3, 428, 428, 63, N},
        {4, 428, 428, 63, N},
        {5, 428, 428, 63, N},
        {6, 428, 428, 63, N},
        {7, 428, 428, 63, N},
        {8, 428, 428, 63, T},
        {9, 428, 428, 63, N},
        {10, 428, 428, 63, T},
        {11, 428, 428, 63, N}}},
      {"E90 does nothing",
       "00 C-2 01 E90\n",
       {{0, 428, 428, 63, T},
        {1, 428, 428, 63, N},
        {2, 428, 428, 63, N},
        {3, 428, 428, 63, N},
        {4, 428, 428, 63, N},
        {5, 428, 428, 63, N}}},
      {"EC2 freezes the voice on tick 2 and keeps its volume",
       "00 C-2 01 EC2\n",
       {{0, 428, 428, 63, T},
        {1, 428, 428, 63, N},
        {2, 0, 0, 63, N},
        {3, 0, 0, 63, N},
        {4, 0, 0, 63, N},
        {5, 0, 0, 63, N}}},
      {"EC0 and EC6 (at speed 6) never cut",
       "00 C-2 01 EC0\n01 --- .. EC6\n",
       {{0, 428, 428, 63, T},
        {1, 428, 428, 63, N},
        {2, 428, 428, 63, N},
        {3, 428, 428, 63, N},
        {4, 428, 428, 63, N},
        {5, 428, 428, 63, N},
        {6, 428, 428, 63, N},
        {7, 428, 428, 63, N},
        {8, 428, 428, 63, N},
        {9, 428, 428, 63, N},
        {10, 428, 428, 63, N},
        {11, 428, 428, 63, N},
        {12, 428, 428, 63, N}}},
      {"ED3 starts its note on tick 3",
       "00 C-2 01 ...\n01 E-2 .. ED3\n",
       {{0, 428, 428, 63, T},
        {1, 428, 428, 63, N},
        {2, 428, 428, 63, N},
        {3, 428, 428, 63, N},
        {4, 428, 428, 63, N},
        {5, 428, 428, 63, N},
        {6, 428, 428, 63, N},
        {7, 428, 428, 63, N},
        {8, 428, 428, 63, N},
        {9, 339, 339, 63, T},
        {10, 339, 339, 63, N},
        {11, 339, 339, 63, N}}},
      {"ED6 at speed 6 never starts its note",
       "00 C-2 01 ...\n01 E-2 .. ED6\n",
       {{0, 428, 428, 63, T},
        {1, 428, 428, 63, N},
        {2, 428, 428, 63, N},
        {3, 428, 428, 63, N},
        {4, 428, 428, 63, N},
        {5, 428, 428, 63, N},
        {6, 428, 428, 63, N},
        {7, 428, 428, 63, N},
        {8, 428, 428, 63, N},
        {9, 428, 428, 63, N},
        {10, 428, 428, 63, N},
        {11, 428, 428, 63, N}}},
      {"ED3 with an instrument number loads its volume at the row",
       "00 C-2 03 ...\n01 E-2 01 ED3\n",
       {{0, 428, 428, 20, T},
        {1, 428, 428, 20, N},
        {2, 428, 428, 20, N},
        {3, 428, 428, 20, N},
        {4, 428, 428, 20, N},
        {5, 428, 428, 20, N},
        {6, 428, 428, 63, N},
        {7, 428, 428, 63, N},
        {8, 428, 428, 63, N},
        {9, 339, 339, 63, T}}},
      {"ED0 plays its note at the row",
       "00 C-2 01 ...\n01 E-2 .. ED0\n",
       {{0, 428, 428, 63, T},
        {1, 428, 428, 63, N},
        {2, 428, 428, 63, N},
        {3, 428, 428, 63, N},
        {4, 428, 428, 63, N},
        {5, 428, 428, 63, N},
        {6, 339, 339, 63, T},
        {7, 339, 339, 63, N}}},
  });
}

// The old 15-instrument layout keeps loops in bytes, so a played part (the
// loop's end) can end on any byte: at 16 x 256, one past it and one short of it.
constexpr char kOddPlayedParts[] = R"(
signature none
order 0
instrument 1 "at" wave=square length=4098 loop=0,4096
instrument 2 "above" wave=square length=4098 loop=0,4097
instrument 3 "below" wave=square length=4098 loop=0,4095
pattern 0
)";

// 9xx asks for xx x 256 bytes and is limited to the last byte of the played part, so the offset
// never equals its end. With 910, 4096 is kept when the part ends at 4097, but becomes 4095 when
// it ends at 4096.
TEST_F(Effects, SampleOffsetStaysWithinThePlayedPart) {
  struct Case {
    const char* cell;
    uint16_t offset;
    // Cases that name no header use the common instruments; the last three bring their own to move
    // the loop's end by single bytes.
    const char* header = kHeader;
  };
  const Case cases[] = {
      {"C-2 01 900", 0},  // no memory: 900 means no offset
      {"C-2 01 90F", 3840},
      {"C-2 01 9FF", 3999},                   // 0xFF00 is past the 4000-byte sample: its last byte
      {"C-2 01 910", 3999},                   // 4096 likewise
      {"C-2 04 901", 63},                     // the played part ends with the loop, at 64
      {"C-2 05 905", 0},                      // a sample without data has no byte to go to
      {"C-2 01 910", 4095, kOddPlayedParts},  // 4096 is the end of the played part: its last byte
      {"C-2 02 910", 4096, kOddPlayedParts},  // one byte more to play: the offset itself
      {"C-2 03 910", 4094, kOddPlayedParts},  // one byte less: its last byte
  };
  for (const Case& c : cases) {
    // Compares pointers, not text, which is enough because a case without its own header holds the
    // address of kHeader itself. The suffix tells apart cells that occur under both headers, such
    // as C-2 01 910.
    SCOPED_TRACE(testing::Message() << c.cell << (c.header == kHeader ? "" : " with a loop in bytes"));
    ResetEngine();
    Load(std::string(c.header) + "00 " + c.cell + "\n");
    // The offset is settled when the row is read, so no effect ticks or voice phases are needed.
    ProcessRow();
    EXPECT_EQ(Channels[0].SampleOffset, c.offset);
  }
}

// A new speed counts from the row that sets it: with F03 and then F06, rows fall on ticks 0, 3,
// then 3 + 6 = 9 and 15. F00 changes nothing, and values from 20 hex up, such as F7D, set the
// tempo instead.
TEST_F(Effects, SpeedSetsTheRowLengthAtOnce) {
  struct Case {
    const char* rows;
    std::vector<int> row_ticks;  // ticks on which a row is read
  };
  const Case cases[] = {
      {"00 --- .. ...\n", {0, 6, 12}},
      {"00 --- .. F03\n", {0, 3, 6, 9}},
      {"00 --- .. F03\n01 --- .. F06\n", {0, 3, 9, 15}},
      {"00 --- .. F01\n", {0, 1, 2, 3}},
      {"00 --- .. F00\n", {0, 6, 12}},
      {"00 --- .. F7D\n", {0, 6, 12}},  // a tempo leaves the row's ticks alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    ResetEngine();
    Load(std::string(kHeader) + c.rows);
    std::vector<int> row_ticks;
    // Ends on the number of rows read, not on ticks, so the expected list alone decides how long a
    // case runs.
    for (int tick = 0; row_ticks.size() < c.row_ticks.size(); ++tick) {
      // Stops the test if rows cease to come, where the loop would otherwise never end; the latest
      // expected row is on tick 15.
      ASSERT_LT(tick, 100);
      if (--SongPosition.TickCountdown == 0) {
        ProcessRow();
        row_ticks.push_back(tick);
      } else {
        ProcessEffectTick();
      }
    }
    EXPECT_EQ(row_ticks, c.row_ticks);
  }
}

// The rate is rounded down to whole ticks per second before it is scaled, so neighbouring tempos
// can share one increment: 7D, 7E and 7F hex give 50, 50.4 and 50.8, all 50, and 80 hex gives
// 51.2, so 51.
TEST_F(Effects, TempoSetsWholeTicksPerSecond) {
  struct Case {
    const char* cell;
    // A 32-bit fraction of a tick added per step of a 1000 Hz count: 12 x 2^32 / 1000 =
    // 51539607.55, cut to 0x03126E97.
    uint32_t increment;  // floor(q x 2^32 / 1000), q = floor(2 x xx / 5)
  };
  const Case cases[] = {
      {"F20", 0x03126E97},  // 12
      {"F7D", 0x0CCCCCCC},  // 50
      {"F7E", 0x0CCCCCCC},  // 50
      {"F7F", 0x0CCCCCCC},  // 50
      {"F80", 0x0D0E5604},  // 51
      {"FFF", 0x1A1CAC08},  // 102
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    ResetEngine();
    Load(std::string(kHeader) + "00 --- .. " + c.cell + "\n");
    // A value that no case expects, so the check passes only if the row itself wrote the
    // increment, not because a value from the reset happened to match.
    TempoIncrement = 1;
    ProcessRow();
    EXPECT_EQ(TempoIncrement, c.increment);
    // Tempo and speed share the F effect; a tempo must leave the ticks per row at the 6 they start
    // with.
    EXPECT_EQ(SongPosition.Speed, 6);
  }
}

}  // namespace
}  // namespace engine_test
