#pragma once
// What a recorded video is: its size, frame rate, sound and container.

#include <cstdint>
#include <optional>
#include <string>

namespace host {

enum class VideoContainer {
  kMp4,       // H.264 and AAC
  kMatroska,  // H.264 and AAC
  kWebm,      // VP9 and Opus
};

// The container a file's extension asks for (.mp4, .mkv, .webm, in any
// letter case); nothing for any other name.
std::optional<VideoContainer> ContainerForPath(const std::string& path);

struct FrameRate {
  uint64_t numerator = 0;
  uint64_t denominator = 1;
  double Hz() const { return static_cast<double>(numerator) / static_cast<double>(denominator); }
};

// The VGA's frame rate exactly: its dot clock over the dots of a frame (800
// by 449), as a reduced fraction.
FrameRate VgaFrameRate();

struct VideoSettings {
  int width = 0;  // pictures of any other size are scaled to this one, nearest neighbour
  int height = 0;
  FrameRate frame_rate;
  int sample_rate_hz = 0;  // of the sound, 16-bit stereo
  VideoContainer container = VideoContainer::kMp4;
};

}  // namespace host
