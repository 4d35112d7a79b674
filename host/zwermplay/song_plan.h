#pragma once
// How long a run of the loaded song plays by the end rule, worked out from
// the song's path and the tempo clock without playing it.

#include <cstdint>
#include <optional>

#include "host/zwermplay/song_end_rule.h"
#include "player/song_clock.h"

namespace zwermplay {

// Seconds from the clock's state to the row step where `rule` ends the run,
// the song starting at start_order; none when the rule never ends it (a song
// whose path, once it repeats, starts no pattern the rule can see, or a run
// that only a length of time ends).
std::optional<double> PlanRunSeconds(uint8_t start_order, SongClock clock, SongEndRule rule);

}  // namespace zwermplay
