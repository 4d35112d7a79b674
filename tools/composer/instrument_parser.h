#pragma once
// The settings of an `instrument N "name" ...` line: a wave, a sound file
// (`sample "file.wav"`), or the opening of a recipe block.

#include <optional>

#include "tools/composer/line_reader.h"
#include "tools/composer/score.h"
#include "tools/composer/sound.h"

namespace composer {

struct InstrumentLine {
  Instrument instrument;
  bool opens_recipe = false;  // the sound follows in a recipe block
};

// Reads the line's words after the number and the name (already in
// `instrument`). nullopt after a fault, which `in` has recorded.
std::optional<InstrumentLine> ReadInstrumentSettings(LineReader& in, const Layout& layout,
                                                     const SoundReader& sounds, Instrument instrument);

// Why a sound file's name in a score is refused, or empty: it must be a
// relative path that never climbs with `..`, so a score from elsewhere reads
// only files in its own folder.
std::string CheckSoundPath(std::string_view path);

}  // namespace composer
