// zwermpicgen: draws the demo's ten pictures as indexed PNGs (01.png .. 10.png).
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "tools/picgen/options.h"
#include "tools/picgen/pictures.h"
#include "tools/zwermgfx/commands.h"
#include "tools/zwermgfx/png_io.h"

namespace {

void Write(const std::filesystem::path& dir, const picgen::Picture& picture) {
  std::array<uint8_t, 768> palette8;
  for (size_t i = 0; i < 768; ++i) palette8[i] = zwermgfx::DacTo8Bit(picture.palette.bytes[i]);
  std::string error;
  if (!zwermgfx::WriteIndexedPng((dir / picture.file_name).string(), picture.pixels.width,
                                 picture.pixels.height, picture.pixels.cells, palette8, error)) {
    throw std::runtime_error(error);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const cli::Parsed<picgen::PicgenOptions> parsed = picgen::ParsePicgenOptions(argc, argv);
  if (auto reply = cli::ReplyBeforeRun(picgen::PicgenProgram(), parsed)) {
    return cli::Deliver(*reply, stdout, stderr);
  }
  try {
    const std::filesystem::path dir = parsed.options.output_dir;
    std::filesystem::create_directories(dir);
    const picgen::Fonts fonts(parsed.options.font_dir);
    std::vector<picgen::Picture> pictures = picgen::MakeTitlePictures(fonts);
    pictures.push_back(picgen::MakePlasma());
    pictures.push_back(picgen::MakeInterference());
    for (picgen::Picture& p : picgen::MakeNightPictures()) pictures.push_back(std::move(p));
    for (picgen::Picture& p : picgen::MakeFractalPictures()) pictures.push_back(std::move(p));
    pictures.push_back(picgen::MakeEmblem());
    pictures.push_back(picgen::MakeRings());
    for (const picgen::Picture& picture : pictures) Write(dir, picture);
  } catch (const std::exception& e) {
    std::cerr << "zwermpicgen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
