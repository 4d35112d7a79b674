/*
 * Turns a list such as 1,5-8 into a bit mask, cutting one item at a time off the front and
 * stopping at the first bad one. The mask is built in a local and stored only on success, so after
 * an error the caller's value is as it was.
 */
#include "host/zwermplay/channel_list.h"

#include <charconv>

#include "host/cli/option_values.h"

namespace zwermplay {
namespace {

bool ReadChannel(std::string_view text, int* channel) {
  const char* end = text.data() + text.size();
  // from_chars takes no leading space or plus sign, and ptr has to reach the end, so 3x is
  // refused.
  const auto result = std::from_chars(text.data(), end, *channel);
  return !text.empty() && result.ec == std::errc() && result.ptr == end && *channel >= 1 &&
         *channel <= kMostChannels;
}

}  // namespace

std::string ReadChannelList(std::string_view option, std::string_view text, uint32_t* mask) {
  uint32_t channels = 0;
  std::string_view rest = text;
  bool ok = !text.empty();
  while (ok && !rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    if (comma != std::string_view::npos && rest.empty()) ok = false;  // a trailing comma
    const size_t dash = item.find('-');
    int first = 0;
    int last = 0;
    if (dash == std::string_view::npos) {
      ok = ok && ReadChannel(item, &first);
      last = first;
    } else {
      ok = ok && ReadChannel(item.substr(0, dash), &first) && ReadChannel(item.substr(dash + 1), &last) &&
           first <= last;
    }
    // For 2-4 this sets bits 1 to 3, a mask of 0x0E; a channel named twice just sets its bit
    // again.
    for (int channel = first; ok && channel <= last; ++channel) channels |= 1u << (channel - 1);
  }
  if (!ok) {
    return std::string(option) + " takes channels from 1 to " + std::to_string(kMostChannels) +
           ", as in 1,3 or 2-4, not " + cli::Quoted(text);
  }
  *mask = channels;
  return {};
}

}  // namespace zwermplay
