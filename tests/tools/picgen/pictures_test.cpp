// The pictures the generator draws, as the build packs them into kobaltje.gfx,
// against what the scenes do with each: its size limits and the palette
// entries its pixels may use; and the same bytes drawn again.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/program_run.h"
#include "tests/support/test_files.h"
#include "tests/support/test_folder.h"
#include "tools/zwermgfx/commands.h"
#include "tools/zwermgfx/gfx_library.h"

namespace zwermgfx {
namespace {

using test_support::ReadBytes;
using test_support::TestFolder;

class BuiltPictures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    records_ = new std::vector<GfxRecord>;
    const GfxResult result = ReadLibraryFile(ZV_KOBALTJE_GFX, *records_);
    ASSERT_TRUE(result.ok()) << result.message;
    ASSERT_EQ(records_->size(), 10u);
  }
  static void TearDownTestSuite() { delete records_; }
  static const GfxRecord& Picture(int n) { return (*records_)[n - 1]; }
  static std::bitset<256> Range(int first, int last) {
    std::bitset<256> set;
    for (int e = first; e <= last; ++e) set.set(e);
    return set;
  }
  static std::vector<GfxRecord>* records_;
};
std::vector<GfxRecord>* BuiltPictures::records_ = nullptr;

TEST_F(BuiltPictures, SizesFitWhereTheScenesDrawThem) {
  struct Limit {
    int picture, min_width, max_width, min_height, max_height;
  };
  const Limit limits[] = {
      {1, 320, 320, 200, 200},  // zoomed to full screen
      {2, 1, 92, 1, 137},       // drawn at (228, 63)
      {3, 320, 320, 64, 100},   // drawn at (0, 100); its bands are 320-byte rows 0..63
      {4, 1, 320, 1, 200},      // drawn at (0, 0)
      {5, 1, 320, 1, 150},      // top at row 50
      {6, 1, 320, 1, 120},      // top at row 80
      {7, 3, 320, 2, 178},      // full height centred on row 90
      {8, 3, 320, 2, 190},      // zoom B's tallest
      {9, 1, 140, 1, 75},       // slides to (180, 125)
      {10, 1, 320, 1, 200},
  };
  for (const Limit& l : limits) {
    const GfxRecord& r = Picture(l.picture);
    EXPECT_GE(r.width, l.min_width) << "picture " << l.picture;
    EXPECT_LE(r.width, l.max_width) << "picture " << l.picture;
    EXPECT_GE(r.height, l.min_height) << "picture " << l.picture;
    EXPECT_LE(r.height, l.max_height) << "picture " << l.picture;
  }
}

TEST_F(BuiltPictures, PixelsUseOnlyTheEntriesTheScenesLoad) {
  struct Rule {
    int picture;
    std::bitset<256> allowed;
    const char* why;
  };
  std::bitset<256> show_entries = Range(0, 143) | Range(192, 255);
  show_entries.reset(241);
  const Rule rules[] = {
      {3, Range(0, 143), "only 0..143 are loaded while it shows"},
      {4, Range(0, 143), "144..255 stay white"},
      {5, show_entries, "144..191 stay white, 241 turns black for picture 6"},
      {6, Range(0, 0) | Range(241, 241), "only entry 241 fades in"},
      {7, Range(0, 0) | Range(33, 255), "1..32 fade to black at the end of the scene"},
      {8, Range(0, 0) | Range(33, 255), "shown in palette 7 beside picture 7"},
      {9, Range(0, 32), "only 1..32 are faded from its palette"},
  };
  for (const Rule& rule : rules) {
    const std::bitset<256> used = UsedEntries(Picture(rule.picture));
    EXPECT_EQ((used & ~rule.allowed).none(), true)
        << "picture " << rule.picture << " uses " << FormatRanges(used & ~rule.allowed) << ": " << rule.why;
  }
  EXPECT_TRUE(UsedEntries(Picture(6)).test(241));
}

TEST_F(BuiltPictures, TitleHasBlinkingElementsInTheFlashEntries) {
  const GfxRecord& title = Picture(1);
  const std::bitset<256> used = UsedEntries(title);
  for (int e = 20; e <= 23; ++e) EXPECT_TRUE(used.test(e)) << e;
  // The two looks differ: the graded sources 16..19 are four distinct colours.
  for (int a = 16; a <= 19; ++a)
    for (int b = a + 1; b <= 19; ++b)
      EXPECT_NE(std::vector<uint8_t>(&title.palette[3 * a], &title.palette[3 * a + 3]),
                std::vector<uint8_t>(&title.palette[3 * b], &title.palette[3 * b + 3]));
  // Picture 2 is seen only in picture 1's colours.
  EXPECT_EQ(Picture(2).palette, title.palette);
}

TEST_F(BuiltPictures, ClosingFadeStartsFromTheColoursOnScreen) {
  // Entries 1..32 jump from palette 7 to palette 9 when the fade begins.
  for (int i = 3; i < 33 * 3; ++i)
    EXPECT_LE(std::abs(Picture(9).palette[i] - Picture(7).palette[i]), 2) << i / 3;
  // The column wipe's colour is not the black of the row wipe.
  EXPECT_GT(Picture(7).palette[40 * 3] + Picture(7).palette[40 * 3 + 1] + Picture(7).palette[40 * 3 + 2], 20);
}

TEST_F(BuiltPictures, RingColoursRunRoundWithoutASeam) {
  const GfxRecord& rings = Picture(10);
  for (int c = 1; c <= 47; ++c) {
    const int next = c == 47 ? 1 : c + 1;
    for (int k = 0; k < 3; ++k)
      EXPECT_LE(std::abs(rings.palette[3 * c + k] - rings.palette[3 * next + k]), 12) << c;
  }
}

TEST_F(BuiltPictures, HeapRoomForTheDemo) {
  uint32_t all = 0, freed = 0;
  for (int n = 1; n <= 10; ++n) {
    all += Picture(n).BlockBytes();
    if (n <= 6) freed += Picture(n).BlockBytes();
  }
  // Of the 600 KiB heap, the module's pattern store needs the rest.
  EXPECT_LT(all, 450u * 1024);
  // The zoom scene's 64000-byte virtual screen takes the place of pictures 1..6.
  EXPECT_GE(freed, 64000u);
}

TEST(PictureGenerator, DrawsTheSameBytesAgain) {
  TestFolder dir;
  const test_support::ProgramRun picgen =
      test_support::RunProgram(ZV_PICGEN, {dir.path().string(), ZV_DEJAVU_DIR}, dir);
  ASSERT_EQ(picgen.exit_code, 0) << picgen.err;
  std::vector<std::string> args = {"pack", dir / "again.gfx"};
  for (const char* n : {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"})
    args.push_back(dir / (std::string(n) + ".png"));
  std::ostringstream out, err;
  ASSERT_EQ(RunZwermgfx(args, out, err), kExitOk) << err.str();
  EXPECT_TRUE(ReadBytes(dir / "again.gfx") == ReadBytes(ZV_KOBALTJE_GFX));
}

}  // namespace
}  // namespace zwermgfx
