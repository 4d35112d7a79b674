// kobaltje.score keeps the promises the scenes rely on: the song positions
// they wait for come at fixed times, and the piece ends before the demo stops it.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "host/module/module_reader.h"
#include "tools/composer/composer.h"
#include "tools/composer/module_dump.h"

namespace composer {
namespace {

class Song : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(KOBALTJE_SCORE_PATH);
    ASSERT_TRUE(in) << KOBALTJE_SCORE_PATH;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CompileResult result = CompileScore(text, "kobaltje.score");
    ASSERT_TRUE(result.ok()) << result.error;
    bytes_ = result.module;
    std::string error;
    auto module = host::ReadModule(bytes_, &error);
    ASSERT_TRUE(module) << error;
    module_ = *module;
  }

  const Cell& At(int order, int row, int channel) const {
    return module_.patterns[module_.orders[order]][row * 4 + channel];
  }

  std::vector<uint8_t> bytes_;
  host::ModuleImage module_;
};

TEST_F(Song, FourChannelsNineteenOrdersAndALoop) {
  EXPECT_EQ(module_.channels, 4);
  EXPECT_GE(module_.song_length, 19);
  EXPECT_LT(module_.restart, module_.song_length);
}

TEST_F(Song, TempoStaysFixedWhereTheScenesCountTime) {
  for (int order = 0; order < module_.song_length; ++order) {
    for (int row = 0; row < 64; ++row) {
      for (int ch = 0; ch < 4; ++ch) {
        const Cell& c = At(order, row, ch);
        SCOPED_TRACE("order " + std::to_string(order) + " row " + std::to_string(row) + " channel " +
                     std::to_string(ch) + ": " + FormatCell(c));
        if (order <= 13 && c.effect == 0xF) {
          EXPECT_TRUE(c.param == 0x06 || c.param == 0x7D);
        }
        if (order < 18) {
          EXPECT_NE(c.effect, 0xB);
        }
        if (c.effect == 0xD) {
          EXPECT_TRUE(order >= 14 && order <= 17 && c.param == 0);
        }
      }
    }
  }
}

// Walks the order list with speed, tempo and breaks as a player does and gives
// the time at which row 63 of order 18 begins.
double SecondsToLastRow(const host::ModuleImage& m) {
  int speed = 6;
  int ticks_per_second = 50;
  double seconds = 0;
  int order = 0, row = 0;
  while (!(order == 18 && row == 63)) {
    int next_row = row + 1, next_order = order;
    for (int ch = 0; ch < 4; ++ch) {
      const Cell& c = m.patterns[m.orders[order]][row * 4 + ch];
      if (c.effect == 0xF && c.param >= 1 && c.param <= 31) speed = c.param;
      if (c.effect == 0xF && c.param >= 32) ticks_per_second = 2 * c.param / 5;
      if (c.effect == 0xD) next_row = 64 + (c.param >> 4) * 10 + (c.param & 15);
    }
    seconds += static_cast<double>(speed) / ticks_per_second;
    if (next_row >= 64) {
      next_row -= 64;
      ++next_order;
    }
    row = next_row;
    order = next_order;
  }
  return seconds;
}

TEST_F(Song, ReachesItsLastRowBetween140And150Seconds) {
  const double seconds = SecondsToLastRow(module_);
  EXPECT_GE(seconds, 140.0);
  EXPECT_LE(seconds, 150.0);
}

TEST_F(Song, EndsBeforeTheDemoStopsIt) {
  // No note starts in the last rows of order 18, and every channel is silenced by row 60.
  for (int ch = 0; ch < 4; ++ch) {
    for (int row = 57; row < 64; ++row)
      EXPECT_EQ(At(18, row, ch).period, 0) << "channel " << ch << " row " << row;
    bool silenced = false;
    for (int row = 40; row <= 60; ++row) {
      const Cell& c = At(18, row, ch);
      silenced |= c.effect == 0xC && c.param == 0;
    }
    EXPECT_TRUE(silenced) << "channel " << ch;
  }
}

TEST_F(Song, FitsTheCardAndStaysSmall) {
  size_t sample_bytes = 0;
  for (const host::ModuleInstrumentRecord& r : module_.instruments) sample_bytes += r.sample.size();
  EXPECT_LT(sample_bytes, 512u * 1024);
  EXPECT_LT(bytes_.size(), 300u * 1024);
}

}  // namespace
}  // namespace composer
