// The glyph generator: lines, shades and blocks from their geometry, the
// rest from the font, and the table the build compiled in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/glyphgen/font_glyphs.h"
#include "platform/glyphgen/geometric_glyphs.h"
#include "platform/glyphgen/glyph_table.h"
#include "platform/text_glyphs.h"

namespace glyphgen {
namespace {

using platform::kGlyphHeight;
using platform::kGlyphWidth;

// A glyph drawn as 16 lines of '#' (lit) and '.' (dark).
std::vector<std::string> Picture(const GlyphCell& cell) {
  std::vector<std::string> lines;
  for (int y = 0; y < kGlyphHeight; ++y) {
    std::string line;
    for (int x = 0; x < kGlyphWidth; ++x) line += DotLit(cell, x, y) ? '#' : '.';
    lines.push_back(line);
  }
  return lines;
}

// Maps the code page byte to its character and asks for the drawn shape. If there is none, the
// test is marked failed and a blank cell is returned, so the caller's comparison goes on with a
// valid value.
GlyphCell Geometric(uint8_t byte) {
  const std::optional<GlyphCell> cell = GeometricGlyph(platform::Cp437Glyph(byte));
  EXPECT_TRUE(cell.has_value()) << std::hex << int{byte};
  return cell.value_or(GlyphCell{});
}

// Seven lines of nine dots; the tests add nine more lines to reach the 16 that Picture returns.
const std::vector<std::string> kBlankLines(7, ".........");

std::vector<std::string> Lines(std::vector<std::string> top, const std::vector<std::string>& rest) {
  top.insert(top.end(), rest.begin(), rest.end());
  return top;
}

TEST(GeometricGlyphs, BoxCornersAndCrossingsJoinAsDrawn) {
  struct Case {
    uint8_t byte;
    std::vector<std::string> below_blank_top;  // lines 7 to 15, under seven blank lines
  };
  // Double lines turn their corners without crossing; a single line crossing a line that runs on stays whole.
  const Case cases[] = {
      {0xC9,  // ╔
       {"...######", "...#.....", "...#.####", "...#.#...", "...#.#...", "...#.#...", "...#.#...",
        "...#.#...", "...#.#..."}},
      {0xCD,  // ═
       {"#########", ".........", "#########", ".........", ".........", ".........", ".........",
        ".........", "........."}},
      {0xD1,  // ╤
       {"#########", ".........", "#########", "....#....", "....#....", "....#....", "....#....",
        "....#....", "....#...."}},
      {0xD5,  // ╒
       {"....#####", "....#....", "....#####", "....#....", "....#....", "....#....", "....#....",
        "....#....", "....#...."}},
      {0xC2,  // ┬
       {".........", "#########", "....#....", "....#....", "....#....", "....#....", "....#....",
        "....#....", "....#...."}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Picture(Geometric(c.byte)), Lines(kBlankLines, c.below_blank_top)) << std::hex << int{c.byte};
  }
}

TEST(GeometricGlyphs, CrossingsOfDoubleAndSingleLines) {
  // ╬: four corners; ╪: the single line runs through both double ones; ╫: the double lines run on
  // and the single line crosses them.
  const std::vector<std::string> above = {"...#.#...", "...#.#...", "...#.#...", "...#.#...",
                                          "...#.#...", "...#.#...", "...#.#..."};
  EXPECT_EQ(Picture(Geometric(0xCE)),
            Lines(above, {"####.####", ".........", "####.####", "...#.#...", "...#.#...", "...#.#...",
                          "...#.#...", "...#.#...", "...#.#..."}));
  const std::vector<std::string> single_above(7, "....#....");
  EXPECT_EQ(Picture(Geometric(0xD8)),
            Lines(single_above, {"#########", "....#....", "#########", "....#....", "....#....", "....#....",
                                 "....#....", "....#....", "....#...."}));
  EXPECT_EQ(Picture(Geometric(0xD7)),
            Lines(above, {"...#.#...", "#########", "...#.#...", "...#.#...", "...#.#...", "...#.#...",
                          "...#.#...", "...#.#...", "...#.#..."}));
}

// Neighbouring cells join only if a line leaves one cell at the same dots where it enters the
// next, so each edge is compared with a fixed set of endings.
TEST(GeometricGlyphs, EveryBoxLineMeetsTheEdgeWhereItsNeighbourContinuesIt) {
  // On every edge of every line character: nothing, one dot on the centre line, or one either side of it.
  auto edge_is_a_line_end = [](const std::string& edge, int centre) {
    std::string single(edge.size(), '.');
    single[centre] = '#';
    std::string twin(edge.size(), '.');
    twin[centre - 1] = twin[centre + 1] = '#';
    return edge == std::string(edge.size(), '.') || edge == single || edge == twin;
  };
  for (int byte = 0xB3; byte <= 0xDA; ++byte) {
    const std::vector<std::string> picture = Picture(Geometric(static_cast<uint8_t>(byte)));
    std::string left, right;
    for (const std::string& line : picture) {
      // Collected from top to bottom, so the index is the line number and the centre to compare
      // with is kBoxCentreY.
      left += line.front();
      right += line.back();
    }
    EXPECT_TRUE(edge_is_a_line_end(picture.front(), kBoxCentreX)) << std::hex << byte << " top";
    EXPECT_TRUE(edge_is_a_line_end(picture.back(), kBoxCentreX)) << std::hex << byte << " bottom";
    EXPECT_TRUE(edge_is_a_line_end(left, kBoxCentreY)) << std::hex << byte << " left";
    EXPECT_TRUE(edge_is_a_line_end(right, kBoxCentreY)) << std::hex << byte << " right";
    // A blank cell would pass the four edge checks, so it is ruled out here.
    EXPECT_NE(picture, Picture(GlyphCell{})) << std::hex << byte;
  }
}

TEST(GeometricGlyphs, BlocksFillTheirPartOfTheCellAndShadesTheirShare) {
  const GlyphCell full = Geometric(0xDB);
  // Nine bits per line, with dot 0 in bit 8: 0x1FF lights the whole line, while 0x1E0 is dots 0 to
  // 3 and 0x01F dots 4 to 8.
  for (uint16_t line : full) EXPECT_EQ(line, 0x1FF);
  const GlyphCell lower = Geometric(0xDC);
  const GlyphCell upper = Geometric(0xDF);
  for (int y = 0; y < kGlyphHeight; ++y) {
    EXPECT_EQ(lower[y], y >= 8 ? 0x1FF : 0) << y;
    EXPECT_EQ(upper[y], y < 8 ? 0x1FF : 0) << y;
    EXPECT_EQ(Geometric(0xDD)[y], 0x1E0) << y;  // ▌ dots 0 to 3
    EXPECT_EQ(Geometric(0xDE)[y], 0x01F) << y;  // ▐ dots 4 to 8
  }
  // A quarter, a half and three quarters of 128 dots; the ninth column is checked separately to
  // stay dark in each shade.
  const int expected_lit[] = {32, 64, 96};  // of the 8 x 16 dots the pattern covers
  for (int level = 0; level < 3; ++level) {
    const GlyphCell shade = Geometric(static_cast<uint8_t>(0xB0 + level));
    int lit = 0;
    for (int y = 0; y < kGlyphHeight; ++y) {
      for (int x = 0; x < kGlyphWidth; ++x) lit += DotLit(shade, x, y) ? 1 : 0;
      EXPECT_FALSE(DotLit(shade, kGlyphWidth - 1, y));
    }
    EXPECT_EQ(lit, expected_lit[level]) << level;
  }
  EXPECT_FALSE(GeometricGlyph(U'A').has_value());
}

// The test framework builds a new fixture for each test, so the font named by the build in
// ZV_MONO_FONT is loaded afresh each time.
class FontGlyphsTest : public ::testing::Test {
 protected:
  FontGlyphs font_{ZV_MONO_FONT};
};

// The picture is exact, so it holds for the font the build supplies; a different font may need a
// new one.
TEST_F(FontGlyphsTest, ALetterIsTheFontsOutlineLitWhereItCoversHalfADot) {
  EXPECT_EQ(
      Picture(font_.Render(U'Z')),
      (std::vector<std::string>{".........", ".#######.", "......##.", "......##.", ".....##..", ".....#...",
                                "....##...", "...##....", "...#.....", "..##.....", ".##......", ".########",
                                ".........", ".........", ".........", "........."}));
}

TEST_F(FontGlyphsTest, EveryCharacterHasItsGlyphAndAccentsOverCapitalsStayInTheCell) {
  const GlyphTable table = BuildGlyphTable(font_);
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t character = platform::Cp437Glyph(static_cast<uint8_t>(byte));
    const bool blank = byte == 0x00 || byte == 0x20 || byte == 0xFF;  // blank, space, no-break space
    // A zero means the byte has no character to look up in the font; its table entry is still
    // compared below.
    if (character != 0) {
      EXPECT_TRUE(font_.Has(character)) << std::hex << byte;
    }
    EXPECT_EQ(table[byte] == GlyphCell{}, blank) << std::hex << byte;
  }
  // É is E squeezed under its accent: the accent is there, above where E begins.
  int e_top = 0;
  while (table['E'][e_top] == 0) ++e_top;
  EXPECT_NE(table[0x90], table['E']);
  bool accent = false;
  // Lines above e_top are dark in E, so a lit dot there in 0x90 belongs to the accent.
  for (int y = 0; y < e_top; ++y) accent |= table[0x90][y] != 0;
  EXPECT_TRUE(accent);
}

// Fails when the compiled-in table and a fresh drawing differ, as after a change to the generator
// or the font without a new table.
TEST_F(FontGlyphsTest, TheBuildsTableIsWhatTheGeneratorDraws) {
  const GlyphTable table = BuildGlyphTable(font_);
  for (int byte = 0; byte < 256; ++byte) {
    for (int y = 0; y < kGlyphHeight; ++y) {
      ASSERT_EQ(platform::kCp437Glyphs[byte][y], table[byte][y]) << std::hex << byte << " line " << y;
    }
  }
  const std::string source = GlyphTableSource(table, "Font.ttf");
  EXPECT_NE(source.find("drawn by zwermglyphs from Font.ttf"), std::string::npos);
  EXPECT_NE(
      source.find("    {0x000, 0x0FE, 0x006, 0x006, 0x00C, 0x008, 0x018, 0x030, 0x020, 0x060, 0x0C0, 0x0FF, "
                  "0x000, 0x000, 0x000, 0x000},  // 0x5A"),
      std::string::npos);
}

// The constructor itself must throw, so no FontGlyphs object comes into being without a font.
TEST(FontGlyphs, AFileThatIsNoFontIsRefused) {
  EXPECT_THROW(FontGlyphs("/nonexistent/font.ttf"), std::runtime_error);
}

}  // namespace
}  // namespace glyphgen
