// zwermglyphs BITMAP_FONT OUTLINE_FONT OUT.cpp: draws the text mode's code
// page 437 glyphs from an 8x16 bitmap font (and a monospaced TrueType font for
// what it lacks) and writes them as the platform's glyph table.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/glyphgen/glyph_table.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: zwermglyphs BITMAP_FONT OUTLINE_FONT.ttf OUT.cpp\n");
    return 2;
  }
  const std::filesystem::path bitmap_path = argv[1];
  const std::filesystem::path outline_path = argv[2];
  const std::filesystem::path out_path = argv[3];
  std::filesystem::path partial = out_path;
  partial += ".partial";
  try {
    const glyphgen::BitmapFontGlyphs bitmaps(bitmap_path.string());
    const glyphgen::OutlineFontGlyphs outlines(outline_path.string());
    const std::string source = glyphgen::GlyphTableSource(
        glyphgen::BuildGlyphTable(bitmaps, outlines),
        bitmap_path.filename().string() + " and " + outline_path.filename().string());
    // Written beside the target and renamed, so a build never sees half a table.
    {
      std::ofstream out(partial, std::ios::binary | std::ios::trunc);
      out << source;
      if (!out.flush()) throw std::runtime_error("cannot write " + partial.string());
    }
    std::filesystem::rename(partial, out_path);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zwermglyphs: %s\n", error.what());
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    return 1;
  }
  return 0;
}
