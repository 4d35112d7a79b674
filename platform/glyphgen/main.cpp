// zwermglyphs BITMAP_FONT OUTLINE_FONT OUT.cpp: draws the text mode's code
// page 437 glyphs from an 8x16 bitmap font (and a monospaced TrueType font for
// what it lacks) and writes them as the platform's glyph table.
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "host/files/output_file.h"
#include "platform/glyphgen/glyph_table.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: zwermglyphs BITMAP_FONT OUTLINE_FONT.ttf OUT.cpp\n");
    return 2;
  }
  const std::filesystem::path bitmap_path = argv[1];
  const std::filesystem::path outline_path = argv[2];
  const std::filesystem::path out_path = argv[3];
  try {
    const glyphgen::BitmapFontGlyphs bitmaps(bitmap_path.string());
    const glyphgen::OutlineFontGlyphs outlines(outline_path.string());
    const std::string source = glyphgen::GlyphTableSource(
        glyphgen::BuildGlyphTable(bitmaps, outlines),
        bitmap_path.filename().string() + " and " + outline_path.filename().string());
    // Whole or not at all, so a build never sees half a table.
    if (std::string error = host::WriteOutputFile(out_path.string(), source.data(), source.size());
        !error.empty()) {
      throw std::runtime_error(error);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zwermglyphs: %s\n", error.what());
    return 1;
  }
  return 0;
}
