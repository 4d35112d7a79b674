/*
 * Scales the frame, encodes it as a PNG in memory and opens the output file only after that, so a
 * failed encoding leaves nothing in the folder; every later step runs only while the error is
 * still empty.
 */
#include "host/window/screenshot.h"

#include <cstdio>
#include <string>

#include "host/files/output_file.h"
#include "host/png/png_encoder.h"
#include "host/recording/video_picture.h"

namespace host {

SavedScreenshot SaveScreenshot(const platform::Frame& frame, const std::filesystem::path& folder) {
  const std::vector<uint8_t> image =
      ScaleNearest({frame.rgb.data(), frame.width, frame.height}, kScreenshotWidth, kScreenshotHeight);
  std::vector<uint8_t> png;
  if (std::string error = EncodePng({kScreenshotWidth, kScreenshotHeight, image.data(), nullptr, -1}, &png);
      !error.empty()) {
    return {{}, error};
  }
  char name[32];
  std::snprintf(name, sizeof name, "zwermvonk-%06llu.png", static_cast<unsigned long long>(frame.number));
  OutputFile file;
  std::string error = file.Open((folder / name).string(), OutputNaming::kFirstFreeName);
  if (error.empty()) error = file.Write(png.data(), png.size());
  if (error.empty()) error = file.Commit();
  if (!error.empty()) return {{}, error};
  // The file tells its own path, as kFirstFreeName may have settled on another name.
  return {file.Path(), {}};
}

}  // namespace host
