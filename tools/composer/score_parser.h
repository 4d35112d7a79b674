#pragma once
// Reads score text into a Score, checking everything a module needs.

#include <string>
#include <string_view>

#include "tools/composer/score.h"
#include "tools/composer/sound.h"

namespace composer {

struct ParseOutcome {
  Score score;
  std::string error;  // "file:line:column: message", empty on success
};

// `sounds` reads the files of `sample "FILE"` instruments; without one such
// an instrument is a fault.
ParseOutcome ParseScore(std::string_view text, std::string_view file_name, const SoundReader& sounds);

}  // namespace composer
