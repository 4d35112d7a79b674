/*
 * Chooses a container from a file name and derives the VGA frame rate as an exact fraction.
 */
#include "host/recording/video_format.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <numeric>

#include "platform/clock.h"

namespace host {

std::optional<VideoContainer> ContainerForPath(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  // The cast to unsigned char matters because tolower is undefined for negative values.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".mp4") return VideoContainer::kMp4;
  if (extension == ".mkv") return VideoContainer::kMatroska;
  if (extension == ".webm") return VideoContainer::kWebm;
  return std::nullopt;
}

FrameRate VgaFrameRate() {
  const uint64_t dots_per_frame = uint64_t{platform::kDotsPerLine} * platform::kLinesPerFrame;
  // Dividing both terms by their greatest common divisor keeps the ratio exact; the undivided
  // denominator is 800 * 449 = 359200.
  const uint64_t common = std::gcd(platform::kVgaDotClockHz, dots_per_frame);
  return {platform::kVgaDotClockHz / common, dots_per_frame / common};
}

}  // namespace host
