// --mute and --solo's channel lists: channels and ranges from 1 to 8, and a
// one-line refusal of anything else.
#include "host/zwermplay/channel_list.h"

#include <gtest/gtest.h>

#include <string>

namespace zwermplay {
namespace {

// Channel n is bit n - 1 of the mask: 1,5-8 gives 0x01 | 0xF0 = 0xF1. A channel named twice, as in
// 3,3, still sets its bit once.
struct ListCase {
  const char* text;
  uint32_t mask;
};

TEST(ChannelList, ReadsChannelsAndRanges) {
  for (const ListCase& c :
       {ListCase{"1", 0x01}, ListCase{"8", 0x80}, ListCase{"1,3", 0x05}, ListCase{"2-4", 0x0E},
        ListCase{"1,5-8", 0xF1}, ListCase{"3,3", 0x04}, ListCase{"4-4", 0x08}, ListCase{"1-8", 0xFF}}) {
    SCOPED_TRACE(c.text);
    uint32_t mask = 0;
    EXPECT_EQ(ReadChannelList("--mute", c.text, &mask), "");
    EXPECT_EQ(mask, c.mask);
  }
}

TEST(ChannelList, RefusesWhatIsNoList) {
  for (const char* text :
       {"", "0", "9", "1,", ",1", "1,,2", "3-2", "1-", "-1", "a", "1 2", "+1", "01x", "2-9"}) {
    SCOPED_TRACE(text);
    // A nonzero start shows that a refused list leaves the mask alone, even where a valid channel
    // comes first, as in 1,,2.
    uint32_t mask = 0x55;
    EXPECT_EQ(ReadChannelList("--solo", text, &mask),
              "--solo takes channels from 1 to 8, as in 1,3 or 2-4, not '" + std::string(text) + "'");
    EXPECT_EQ(mask, 0x55u);
  }
}

}  // namespace
}  // namespace zwermplay
