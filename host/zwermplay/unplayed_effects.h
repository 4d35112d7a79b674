#pragma once
// The effects other trackers play that this player, like the card's player
// of its time, passes over: a song that uses them sounds different here, and
// one with pattern loops or delays ends sooner. --info and the live header
// name them, so a listener comparing players knows why.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/zwermplay/module_check.h"

namespace zwermplay {

struct UnplayedEffect {
  std::string_view name;  // "pattern loops (E6x)"
  bool shortens;          // other players spend time on it, so this one ends sooner
  int rows;               // rows of the song's patterns that use it, each pattern counted once
};

// The unplayed effects the patterns in the song's order list use, in the
// order of their effect numbers; those no row uses are left out.
std::vector<UnplayedEffect> FindUnplayedEffects(const std::vector<uint8_t>& bytes, const ModuleInfo& info);

// At most two sentences, those that shorten the song first:
// "uses pattern loops (E6x) on 12 rows, which this player skips: it ends
// sooner than in other players".
std::vector<std::string> DescribeUnplayedEffects(const std::vector<UnplayedEffect>& effects);

}  // namespace zwermplay
