#pragma once
// Channel lists as --mute and --solo take them: 1-based channels separated by
// commas, each a channel or a range ("1,3", "2-4", "1,5-8").

#include <cstdint>
#include <string>
#include <string_view>

namespace zwermplay {

// The most channels a module has.
inline constexpr int kMostChannels = 8;

// Reads text into mask (bit k for channel k + 1); returns the one-line error
// naming the option, or an empty string.
std::string ReadChannelList(std::string_view option, std::string_view text, uint32_t* mask);

}  // namespace zwermplay
