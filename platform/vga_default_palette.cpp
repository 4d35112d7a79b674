#include "platform/vga_default_palette.h"

namespace platform {
namespace {
// Hue wheel of the default palette's colour blocks: 24 steps from blue through
// magenta, red, yellow, green and cyan back towards blue, each component given
// as a level 0..4 between the block's low and high value.
constexpr uint8_t kHueLevels[24][3] = {
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
    {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
};
// For each of the nine blocks (three brightnesses, three saturations): the five levels.
constexpr uint8_t kBlockLevels[9][5] = {
    {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
};
// The sixteen text colours, then a grey ramp.
constexpr uint8_t kTextColours[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};
constexpr uint8_t kGreyRamp[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
}  // namespace

std::array<uint8_t, 768> VgaDefaultPalette() {
  std::array<uint8_t, 768> palette{};
  for (int i = 0; i < 16; ++i) {
    for (int c = 0; c < 3; ++c) palette[3 * i + c] = kTextColours[i][c];
    for (int c = 0; c < 3; ++c) palette[3 * (16 + i) + c] = kGreyRamp[i];
  }
  int entry = 32;
  for (const auto& levels : kBlockLevels) {
    for (const auto& hue : kHueLevels) {
      for (int c = 0; c < 3; ++c) palette[3 * entry + c] = levels[hue[c]];
      ++entry;
    }
  }
  // Entries 248..255 stay black.
  return palette;
}

}  // namespace platform
