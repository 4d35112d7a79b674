#pragma once
// The composer: turns a text score into a ProTracker module file.
// The score format is described in docs/man/zwermscore.5.scd.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/composer/sound.h"

namespace composer {

struct CompileResult {
  std::vector<uint8_t> module;
  // "file:line:column: message" for the first fault found; empty on success.
  std::string error;
  bool ok() const { return error.empty(); }
};

// Compiles a whole score. file_name only labels the error message; `sounds`
// reads the files that `sample "FILE"` instruments name (FolderSoundReader
// in sound_files.h reads them from the score's folder). Without it such an
// instrument is a fault.
CompileResult CompileScore(std::string_view text, std::string_view file_name, const SoundReader& sounds = {});

}  // namespace composer
