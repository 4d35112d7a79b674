#pragma once
// F12's picture: the frame on screen at the monitor's 4:3, scaled sharply
// (nearest neighbour), as a PNG in a folder. 1600x1200 shows a graphics pixel
// as exactly 5x6; a text frame's 720x400 dots are scaled to it the same way.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/frame.h"

namespace host {

inline constexpr int kScreenshotWidth = 1600;
inline constexpr int kScreenshotHeight = 1200;

struct SavedScreenshot {
  std::filesystem::path path;  // empty when it could not be saved
  std::string error;
};

// Saves the frame as zwermvonk-NNNNNN.png (its frame number) in folder, or as
// zwermvonk-NNNNNN-2.png and so on when that name is taken: an existing file
// is never replaced, and the picture appears under its name only when whole.
SavedScreenshot SaveScreenshot(const platform::Frame& frame, const std::filesystem::path& folder);

}  // namespace host
