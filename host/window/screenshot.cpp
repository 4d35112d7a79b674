#include "host/window/screenshot.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/png/png_encoder.h"
#include "host/recording/video_picture.h"

namespace host {
namespace {

constexpr int kMaxNameTries = 1000;

// Moves from to to unless to exists; false with errno EEXIST when it does.
bool MoveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace rename: a hard link fails the same way on an existing name.
  if (link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
  return true;
}

std::string NameFor(uint64_t frame_number, int attempt) {
  char name[48];
  if (attempt == 1) {
    std::snprintf(name, sizeof name, "zwermvonk-%06llu.png", static_cast<unsigned long long>(frame_number));
  } else {
    std::snprintf(name, sizeof name, "zwermvonk-%06llu-%d.png", static_cast<unsigned long long>(frame_number),
                  attempt);
  }
  return name;
}

}  // namespace

SavedScreenshot SaveScreenshot(const platform::Frame& frame, const std::filesystem::path& folder) {
  const std::vector<uint8_t> image =
      ScaleNearest({frame.rgb.data(), frame.width, frame.height}, kScreenshotWidth, kScreenshotHeight);
  std::vector<uint8_t> png;
  if (std::string error = EncodePng({kScreenshotWidth, kScreenshotHeight, image.data(), nullptr, -1}, &png);
      !error.empty()) {
    return {{}, error};
  }
  // Written whole under a name of its own first, created afresh (never through an existing file or link).
  const std::filesystem::path partial =
      folder / (".zwermvonk-screenshot-" + std::to_string(::getpid()) + ".partial");
  const int fd = open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return {{}, "cannot write " + partial.string() + ": " + std::strerror(errno)};
  std::string error;
  for (size_t written = 0; written < png.size() && error.empty();) {
    const ssize_t n = write(fd, png.data() + written, png.size() - written);
    if (n < 0 && errno != EINTR) error = "cannot write " + partial.string() + ": " + std::strerror(errno);
    if (n > 0) written += static_cast<size_t>(n);
  }
  if (close(fd) != 0 && error.empty())
    error = "cannot write " + partial.string() + ": " + std::strerror(errno);
  if (!error.empty()) {
    unlink(partial.c_str());
    return {{}, error};
  }
  for (int attempt = 1; attempt <= kMaxNameTries; ++attempt) {
    const std::filesystem::path path = folder / NameFor(frame.number, attempt);
    if (MoveWithoutReplacing(partial, path)) return {path, {}};
    if (errno != EEXIST) {
      error = "cannot save " + path.string() + ": " + std::strerror(errno);
      break;
    }
  }
  if (error.empty()) error = "no free name for a screenshot of frame " + std::to_string(frame.number);
  unlink(partial.c_str());
  return {{}, error};
}

}  // namespace host
