// zwermpicgen: draws the demo's ten pictures as indexed PNGs (01.png .. 10.png).
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "host/files/output_file.h"
#include "host/files/printable_text.h"
#include "host/files/run_files.h"
#include "host/signals/stop_signal.h"
#include "tools/picgen/options.h"
#include "tools/picgen/pictures.h"
#include "tools/zwermgfx/commands.h"
#include "tools/zwermgfx/png_io.h"

namespace {

// Appends in picture-number order, 1 and 2 from the title maker up to 10 from the rings. The order
// decides only when each is written, since the output name travels in the picture itself.
std::vector<picgen::Picture> MakePictures(const picgen::Fonts& fonts) {
  std::vector<picgen::Picture> pictures = picgen::MakeTitlePictures(fonts);
  pictures.push_back(picgen::MakePlasma());
  pictures.push_back(picgen::MakeInterference());
  // The range-for keeps the returned vector alive for the whole loop, so its pictures can be moved
  // out instead of copying their pixels.
  for (picgen::Picture& p : picgen::MakeNightPictures()) pictures.push_back(std::move(p));
  for (picgen::Picture& p : picgen::MakeFractalPictures()) pictures.push_back(std::move(p));
  pictures.push_back(picgen::MakeEmblem());
  pictures.push_back(picgen::MakeRings());
  return pictures;
}

// Each picture appears under its name only once complete.
void Write(const std::filesystem::path& dir, const picgen::Picture& picture) {
  std::array<uint8_t, 768> palette8;
  // 256 entries of three components make the 768 bytes; the palette holds DAC levels up to 63,
  // which the PNG needs widened to 8 bits.
  for (size_t i = 0; i < 768; ++i) palette8[i] = zwermgfx::DacTo8Bit(picture.palette.bytes[i]);
  std::string error;
  if (!zwermgfx::WriteIndexedPng((dir / picture.file_name).string(), picture.pixels.width,
                                 picture.pixels.height, picture.pixels.cells, palette8, error)) {
    throw std::runtime_error(error);
  }
}

// `written` is the loop index at the stop, which equals the number of finished files: a signal
// noticed at i = 3 reports 3 of 10.
int Stopped(size_t written, size_t count) {
  const int signal = host::StopSignal();
  std::cerr << "zwermpicgen: stopped by " << host::SignalName(signal) << "; " << written << " of " << count
            << " pictures written\n";
  return host::SignalExitCode(signal);
}

}  // namespace

int main(int argc, char** argv) {
  host::InstallStopSignals();
  const cli::Parsed<picgen::PicgenOptions> parsed = picgen::ParsePicgenOptions(argc, argv);
  if (auto reply = cli::ReplyBeforeRun(picgen::PicgenProgram(), parsed)) {
    return cli::Deliver(*reply, stdout, stderr);
  }
  try {
    const std::string& dir = parsed.options.output_dir;
    // The folder is made and tried before the drawing.
    std::error_code fs_error;
    // An existing folder is no error here, and the error_code overload lets the message name the
    // folder.
    std::filesystem::create_directories(dir, fs_error);
    if (fs_error) throw std::runtime_error("cannot create " + dir + ": " + fs_error.message());
    if (std::string error = host::CheckOutputFolder(dir); !error.empty()) throw std::runtime_error(error);
    const picgen::Fonts fonts(parsed.options.font_dir);
    const std::vector<picgen::Picture> pictures = MakePictures(fonts);
    // The output names come from the pictures, so this check has to follow the drawing, yet it
    // precedes the first write.
    host::RunFiles files;
    for (const std::string& font : fonts.Paths()) files.AddInput("the font", font);
    for (const picgen::Picture& picture : pictures) {
      files.AddOutput("the picture", (std::filesystem::path(dir) / picture.file_name).string());
    }
    if (std::string clash = files.Clash(); !clash.empty()) throw std::runtime_error(clash);
    for (size_t i = 0; i < pictures.size(); ++i) {
      // Polled only between pictures, so a signal during the drawing is acted on at i = 0, before
      // anything is written.
      if (host::StopSignal() != 0) return Stopped(i, pictures.size());
      Write(dir, pictures[i]);
    }
  } catch (const std::exception& e) {
    std::cerr << "zwermpicgen: " << host::PrintableText(e.what()) << "\n";
    return 1;
  }
  return 0;
}
