#pragma once
// The frame files in a --frames folder (PREFIX, a number, ".png"), so that
// the folder holds one run's frames: a later video made from it must not mix
// in the end of an earlier, longer run.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

// The numbers of the frame files in folder, ascending; none when it is
// missing.
std::vector<uint64_t> FrameFileNumbers(const std::string& folder, const std::string& prefix);

// Removes the frame files numbered above `last` (every one when there is no
// last); returns the first error, empty when none.
std::string RemoveFrameFilesAfter(const std::string& folder, const std::string& prefix,
                                  std::optional<uint64_t> last);

}  // namespace host
