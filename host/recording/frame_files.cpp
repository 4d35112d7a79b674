/*
 * Both functions walk one folder, not its subfolders, and recognise frame files through the same
 * strict name parser, so listing and removal agree on what counts. Neither recurses nor touches
 * other names.
 */
#include "host/recording/frame_files.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

namespace host {
namespace {

namespace fs = std::filesystem;

// The number in a frame file's name, none for any other name.
std::optional<uint64_t> FrameNumber(const std::string& name, const std::string& prefix) {
  const std::string suffix = ".png";
  // The length test demands at least one digit: with prefix "f", "f.png" is refused and "f7.png"
  // gives 7.
  if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) {
    return std::nullopt;
  }
  const char* first = name.data() + prefix.size();
  const char* last = name.data() + name.size() - suffix.size();
  if (!std::all_of(first, last, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  uint64_t number = 0;
  if (std::from_chars(first, last, number).ptr != last) return std::nullopt;
  return number;
}

}  // namespace

std::vector<uint64_t> FrameFileNumbers(const std::string& folder, const std::string& prefix) {
  std::vector<uint64_t> numbers;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    if (!entry->is_regular_file(error)) continue;
    if (auto number = FrameNumber(entry->path().filename().string(), prefix)) numbers.push_back(*number);
  }
  // Directory order is unspecified. Padding is ignored, so "f7.png" and "f007.png" both yield 7,
  // and both stay.
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

std::string RemoveFrameFilesAfter(const std::string& folder, const std::string& prefix,
                                  std::optional<uint64_t> last) {
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const std::optional<uint64_t> number = FrameNumber(entry->path().filename().string(), prefix);
    // With last = 5, frame 5 stays and 6 goes.
    if (!number || (last && *number <= *last) || !entry->is_regular_file(error)) continue;
    std::error_code removed;
    // A file that has already vanished returns false without an error code, which is no failure.
    if (!fs::remove(entry->path(), removed) && removed) {
      return "cannot remove " + entry->path().string() + ": " + removed.message();
    }
  }
  // Unlike in the listing, a missing folder is an error here.
  if (error) return "cannot read the folder " + folder + ": " + error.message();
  return {};
}

}  // namespace host
