// The glyph generator: lines, shades and blocks from their geometry, the
// rest from the bitmap font and what it lacks from the outline font, the
// VGA's ninth dot, and the table the build compiled in.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/glyphgen/bitmap_font_glyphs.h"
#include "platform/glyphgen/geometric_glyphs.h"
#include "platform/glyphgen/glyph_table.h"
#include "platform/glyphgen/outline_font_glyphs.h"
#include "platform/text_glyphs.h"
#include "tests/platform/text_cells.h"
#include "tests/support/test_folder.h"

namespace glyphgen {
namespace {

using platform::kGlyphHeight;
using platform::kGlyphWidth;

// A glyph drawn as 16 lines of '#' (lit) and '.' (dark).
std::vector<std::string> Picture(const GlyphCell& cell) {
  // Comparing strings instead of bit words lets a failed expectation print both shapes in readable
  // form.
  std::vector<std::string> lines;
  for (int y = 0; y < kGlyphHeight; ++y) {
    std::string line;
    for (int x = 0; x < kGlyphWidth; ++x) line += DotLit(cell, x, y) ? '#' : '.';
    lines.push_back(line);
  }
  return lines;
}

// A byte without a geometric glyph fails the test but does not stop it: the blank cell returned in
// its place lets the caller go on to its own comparison.
GlyphCell Geometric(uint8_t byte) {
  const std::optional<GlyphCell> cell = GeometricGlyph(platform::Cp437Glyph(byte));
  EXPECT_TRUE(cell.has_value()) << std::hex << int{byte};
  return cell.value_or(GlyphCell{});
}

const std::vector<std::string> kBlankLines(7, ".........");

// The top part is taken by value because it is extended and returned, which leaves shared
// constants such as kBlankLines unchanged.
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

TEST(GeometricGlyphs, EveryBoxLineMeetsTheEdgeWhereItsNeighbourContinuesIt) {
  // On every edge of every line character: nothing, one dot on the centre line, or one either side of it.
  auto edge_is_a_line_end = [](const std::string& edge, int centre) {
    // Builds the permitted patterns for an edge of any length, so one check serves both the 9-dot
    // top and bottom and the 16-dot sides. For a 9-dot edge with centre 4 they are all dark, dot 4
    // alone, or dots 3 and 5.
    std::string single(edge.size(), '.');
    single[centre] = '#';
    std::string twin(edge.size(), '.');
    twin[centre - 1] = twin[centre + 1] = '#';
    return edge == std::string(edge.size(), '.') || edge == single || edge == twin;
  };
  // The line characters are contiguous in code page 437, so a plain range covers them all.
  for (int byte = 0xB3; byte <= 0xDA; ++byte) {
    const std::vector<std::string> picture = Picture(Geometric(static_cast<uint8_t>(byte)));
    // The first and last dots of each line, gathered from top to bottom, turn the two sides into
    // strings like the top and bottom ones.
    std::string left, right;
    for (const std::string& line : picture) {
      left += line.front();
      right += line.back();
    }
    EXPECT_TRUE(edge_is_a_line_end(picture.front(), kBoxCentreX)) << std::hex << byte << " top";
    EXPECT_TRUE(edge_is_a_line_end(picture.back(), kBoxCentreX)) << std::hex << byte << " bottom";
    EXPECT_TRUE(edge_is_a_line_end(left, kBoxCentreY)) << std::hex << byte << " left";
    EXPECT_TRUE(edge_is_a_line_end(right, kBoxCentreY)) << std::hex << byte << " right";
    // A blank cell would pass all four edge checks, since an empty edge is allowed, so it is ruled
    // out here.
    EXPECT_NE(picture, Picture(GlyphCell{})) << std::hex << byte;
  }
}

TEST(GeometricGlyphs, BlocksFillTheirPartOfTheCellAndShadesTheirShare) {
  const GlyphCell full = Geometric(0xDB);
  for (uint16_t line : full) EXPECT_EQ(line, 0x1FF);
  const GlyphCell lower = Geometric(0xDC);
  const GlyphCell upper = Geometric(0xDF);
  for (int y = 0; y < kGlyphHeight; ++y) {
    EXPECT_EQ(lower[y], y >= 8 ? 0x1FF : 0) << y;
    EXPECT_EQ(upper[y], y < 8 ? 0x1FF : 0) << y;
    // Dot 0 is the highest of the nine bits: 0x1E0 is 1 1110 0000, the four left dots, and 0x01F
    // is the five right ones. The halves are unequal because nine dots do not divide evenly, but
    // together they fill the line.
    EXPECT_EQ(Geometric(0xDD)[y], 0x1E0) << y;  // ▌ dots 0 to 3
    EXPECT_EQ(Geometric(0xDE)[y], 0x01F) << y;  // ▐ dots 4 to 8
  }
  // A quarter, a half and three quarters of 128 dots. The ninth column is left out of the pattern
  // and must stay dark, which the loop checks line by line.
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
  // An empty result for a letter is what tells a caller to look for it in a font.
  EXPECT_FALSE(GeometricGlyph(U'A').has_value());
}

TEST(CompiledGlyphs, TheNinthDotIsBackgroundExceptFor0xC0To0xDFWhichRepeatTheEighth) {
  for (int byte = 0; byte < 256; ++byte) {
    const GlyphCell cell = text_cells::Glyph(static_cast<uint8_t>(byte));
    const bool repeats = byte >= 0xC0 && byte <= 0xDF;
    for (int y = 0; y < kGlyphHeight; ++y) {
      // One comparison covers both rules: outside the range the right side is false, so the ninth
      // dot must be dark; inside it, the dot must equal its left neighbour, lit or not.
      EXPECT_EQ(DotLit(cell, 8, y), repeats && DotLit(cell, 7, y))
          << std::hex << byte << " line " << std::dec << y;
    }
  }
}

TEST(CompiledGlyphs, LettersAreTheBitmapFontsBoldDotsAndLinesRunToTheEdges) {
  struct Case {
    uint8_t byte;
    std::vector<std::string> picture;
  };
  // The pictures are written out by hand and not drawn by the generator, so an error in a font or
  // in the drawing cannot change both sides of the comparison alike.
  const Case cases[] = {
      {'A',
       {".........", ".........", ".#####...", "##...##..", "##...##..", "##...##..", "##...##..",
        "#######..", "##...##..", "##...##..", "##...##..", "##...##..", ".........", ".........",
        ".........", "........."}},
      {'Z',
       {".........", ".........", "#######..", ".....##..", ".....##..", "....##...", "...##....",
        "..##.....", ".##......", "##.......", "##.......", "#######..", ".........", ".........",
        ".........", "........."}},
      {'g',
       {".........", ".........", ".........", ".........", ".........", ".######..", "##...##..",
        "##...##..", "##...##..", "##...##..", "##...##..", ".######..", ".....##..", ".....##..",
        ".#####...", "........."}},
      {0xC3,  // ├: its arm runs on through the ninth dot
       {"....#....", "....#....", "....#....", "....#....", "....#....", "....#....", "....#....",
        "....#....", "....#####", "....#....", "....#....", "....#....", "....#....", "....#....",
        "....#....", "....#...."}},
      {0xB4,  // ┤: nothing reaches the ninth dot
       {"....#....", "....#....", "....#....", "....#....", "....#....", "....#....", "....#....",
        "....#....", "#####....", "....#....", "....#....", "....#....", "....#....", "....#....",
        "....#....", "....#...."}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Picture(text_cells::Glyph(c.byte)), c.picture) << std::hex << int{c.byte};
}

TEST(CompiledGlyphs, LineCharactersAreMirrorImagesOfTheirPartners) {
  // Each pair left to right about the centre dot; a character in both columns is its own mirror image.
  const std::pair<uint8_t, uint8_t> pairs[] = {
      {0xC9, 0xBB},  // ╔ ╗
      {0xC8, 0xBC},  // ╚ ╝
      {0xCC, 0xB9},  // ╠ ╣
      {0xDA, 0xBF},  // ┌ ┐
      {0xC0, 0xD9},  // └ ┘
      {0xC3, 0xB4},  // ├ ┤
      {0xD5, 0xB8},  // ╒ ╕
      {0xD6, 0xB7},  // ╓ ╖
      {0xD4, 0xBE},  // ╘ ╛
      {0xD3, 0xBD},  // ╙ ╜
      {0xC6, 0xB5},  // ╞ ╡
      {0xC7, 0xB6},  // ╟ ╢
      {0xC4, 0xC4},  // ─
      {0xCD, 0xCD},  // ═
      {0xB3, 0xB3},  // │
      {0xBA, 0xBA},  // ║
      {0xC2, 0xC2},  // ┬
      {0xC1, 0xC1},  // ┴
      {0xC5, 0xC5},  // ┼
      {0xCB, 0xCB},  // ╦
      {0xCA, 0xCA},  // ╩
      {0xCE, 0xCE},  // ╬
      {0xD1, 0xD1},  // ╤
      {0xCF, 0xCF},  // ╧
      {0xD2, 0xD2},  // ╥
      {0xD0, 0xD0},  // ╨
      {0xD8, 0xD8},  // ╪
      {0xD7, 0xD7},  // ╫
  };
  for (const auto& [left, right] : pairs) {
    // Reversing a line sends dot x to 8 - x, which leaves dot 4 in place. Mirroring twice restores
    // the original, so checking each pair in one direction is enough.
    std::vector<std::string> mirrored = Picture(text_cells::Glyph(left));
    for (std::string& line : mirrored) line.assign(line.rbegin(), line.rend());
    EXPECT_EQ(mirrored, Picture(text_cells::Glyph(right))) << std::hex << int{left} << " and " << int{right};
  }
}

// A BDF font of 8x16 cells with the given glyphs, written to a folder of its own.
class BdfFixture {
 public:
  struct Glyph {
    char32_t character;
    // Goes only into the advance width, DWIDTH. The bitmap box stays 8 by 16, so a value of 9
    // makes a glyph that claims a wider cell than its dots fill.
    int width_dots;
    std::vector<std::string> lines;  // 16 lines of '#' and '.', 8 dots each
  };

  explicit BdfFixture(const std::vector<Glyph>& glyphs) : path_(folder_ / "fixture.bdf") {
    std::ofstream out(path_);
    // The header describes a 16-line cell, 12 above the baseline and 4 below. The ISO10646
    // registry makes the ENCODING numbers Unicode values, so a lookup by char32_t finds the glyph.
    out << "STARTFONT 2.1\nFONT -zv-fixture-bold-r-normal--16-160-75-75-c-80-iso10646-1\nSIZE 16 75 75\n"
           "FONTBOUNDINGBOX 8 16 0 -4\nSTARTPROPERTIES 4\nFONT_ASCENT 12\nFONT_DESCENT 4\n"
           "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\n"
        << "CHARS " << glyphs.size() << "\n";
    for (const Glyph& glyph : glyphs) {
      out << "STARTCHAR c" << static_cast<unsigned>(glyph.character) << "\nENCODING "
          << static_cast<unsigned>(glyph.character) << "\nSWIDTH 500 0\nDWIDTH " << glyph.width_dots
          << " 0\nBBX 8 16 0 -4\nBITMAP\n";
      for (const std::string& line : glyph.lines) {
        unsigned bits = 0;
        // The leftmost dot ends up in the highest bit, as BDF expects: "#......." gives 80 and
        // ".#......" gives 40. Eight dots make exactly one byte, hence two hex digits a line.
        for (char dot : line) bits = (bits << 1) | (dot == '#' ? 1 : 0);
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X\n", bits);
        out << hex;
      }
      out << "ENDCHAR\n";
    }
    out << "ENDFONT\n";
  }
  std::string path() const { return path_.string(); }

 private:
  // Has to stay declared before path_: members are initialised in declaration order, and path_ is
  // built from the folder.
  const test_support::TestFolder folder_;
  std::filesystem::path path_;
};

// Deliberately unlike a letter A, so a match can only come from the fixture's bitmap. The diagonal
// and the uneven rows below it would show up a shifted, flipped or missing line.
const std::vector<std::string> kFixtureA = {
    "........", "#.......", ".#......", "..#.....", "...#....", "....#...", ".....#..", "......#.",
    ".......#", "########", "##....##", "#.#..#.#", "#..##..#", "........", "#......#", "........"};

TEST(GlyphTable, CharactersComeFromTheGeometryTheBitmapFontOrElseTheOutlineFontInEightDots) {
  // The fixture holds A alone, which forces B to come from the outline font.
  const BdfFixture fixture({{U'A', 8, kFixtureA}});
  const BitmapFontGlyphs bitmaps(fixture.path());
  const OutlineFontGlyphs outlines(ZV_MONO_FONT);
  const GlyphTable table = BuildGlyphTable(bitmaps, outlines);
  std::vector<std::string> a = kFixtureA;
  for (std::string& line : a) line += '.';  // the ninth dot: background
  EXPECT_EQ(Picture(table['A']), a);
  EXPECT_FALSE(bitmaps.Has(U'B'));
  EXPECT_EQ(table['B'], outlines.Render(U'B'));
  // Without this, the comparison above would also hold if both sides were blank.
  EXPECT_NE(table['B'], GlyphCell{});
  for (int y = 0; y < kGlyphHeight; ++y) EXPECT_FALSE(DotLit(table['B'], 8, y)) << y;
  EXPECT_EQ(table[0xCD], Geometric(0xCD));
  EXPECT_EQ(table[0x00], GlyphCell{});
}

TEST(OutlineFontGlyphs, ALetterIsTheOutlineLitWhereItCoversHalfADotInEightDots) {
  const OutlineFontGlyphs font(ZV_MONO_FONT);
  // Even the widest line, at the foot, ends at dot 7, which leaves the ninth dot dark.
  EXPECT_EQ(
      Picture(font.Render(U'Z')),
      (std::vector<std::string>{".........", ".........", ".######..", ".....##..", ".....##..", ".....#...",
                                "....#....", "...##....", "...#.....", "..#......", ".##......", ".#######.",
                                ".........", ".........", ".........", "........."}));
  // É is E squeezed under its accent: the accent is there, above where E begins.
  const GlyphCell e = font.Render(U'E');
  const GlyphCell e_acute = font.Render(U'É');
  // Finds the first lit line of the plain E. Any dot that É has above that line must belong to the
  // accent.
  int e_top = 0;
  while (e[e_top] == 0) ++e_top;
  EXPECT_NE(e_acute, e);
  bool accent = false;
  for (int y = 0; y < e_top; ++y) accent |= e_acute[y] != 0;
  EXPECT_TRUE(accent);
}

TEST(GlyphTable, TheBuildsTableIsWhatTheGeneratorDrawsFromTheProjectsFonts) {
  const BitmapFontGlyphs bitmaps(ZV_CONSOLE_FONT);
  const OutlineFontGlyphs outlines(ZV_MONO_FONT);
  // Byte 0 is left out because its cell stays blank. Every other byte must have a geometric glyph
  // or one in the console font, so the project's own table never needs the outline font.
  for (int byte = 1; byte < 256; ++byte) {
    const char32_t character = platform::Cp437Glyph(static_cast<uint8_t>(byte));
    EXPECT_TRUE(GeometricGlyph(character).has_value() || bitmaps.Has(character)) << std::hex << byte;
  }
  const GlyphTable table = BuildGlyphTable(bitmaps, outlines);
  for (int byte = 0; byte < 256; ++byte) {
    const bool blank = byte == 0x00 || byte == 0x20 || byte == 0xFF;  // blank, space, no-break space
    EXPECT_EQ(table[byte] == GlyphCell{}, blank) << std::hex << byte;
    for (int y = 0; y < kGlyphHeight; ++y) {
      // Checks the compiled table against one drawn afresh from the same fonts, so a table left
      // behind by a change to a font or to the generator fails here.
      ASSERT_EQ(platform::kCp437Glyphs[byte][y], table[byte][y]) << std::hex << byte << " line " << y;
    }
  }
  const std::string source = GlyphTableSource(table, "Bitmap.pcf and Outline.ttf");
  EXPECT_NE(source.find("drawn by zwermglyphs from Bitmap.pcf and Outline.ttf"), std::string::npos);
  // The row for Z, the same shape as in the compiled letters above: 0x1FC lights dots 0 to 6 for
  // the bars, and 0x00C lights dots 5 and 6 where the diagonal begins.
  EXPECT_NE(
      source.find("    {0x000, 0x000, 0x1FC, 0x00C, 0x00C, 0x018, 0x030, 0x060, 0x0C0, 0x180, 0x180, 0x1FC, "
                  "0x000, 0x000, 0x000, 0x000},  // 0x5A"),
      std::string::npos);
}

TEST(GlyphFonts, FilesThatAreNoFontOrNotOfTheCellsShapeAreRefused) {
  EXPECT_THROW(OutlineFontGlyphs("/nonexistent/font.ttf"), std::runtime_error);
  EXPECT_THROW(BitmapFontGlyphs("/nonexistent/font.pcf.gz"), std::runtime_error);
  EXPECT_THROW(BitmapFontGlyphs(ZV_MONO_FONT), std::runtime_error);  // outlines, no 16-line bitmaps
  const BdfFixture fixture({{U'A', 8, kFixtureA}, {U'W', 9, kFixtureA}});
  EXPECT_THROW(OutlineFontGlyphs(fixture.path()), std::runtime_error);  // bitmaps, no outlines
  // Loading succeeds although W is too wide. Width is judged for each glyph when it is rendered,
  // so A stays usable and only W is refused.
  const BitmapFontGlyphs bitmaps(fixture.path());
  EXPECT_NO_THROW(bitmaps.Render(U'A'));
  EXPECT_THROW(bitmaps.Render(U'W'), std::runtime_error);  // 9 dots wide
}

}  // namespace
}  // namespace glyphgen
