#pragma once
// Sound files beside a score, through libsndfile: the samples a score names
// are read from its folder, and a dump writes each sample as an 8-bit WAV.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/composer/sound.h"

namespace composer {

// Reads sound files (WAV, AIFF, FLAC, anything libsndfile reads) from
// `folder`. A path that leads out of the folder, also through a symbolic
// link, is refused, and so is anything but a regular file.
SoundReader FolderSoundReader(const std::filesystem::path& folder);

// Writes a module sample as an 8-bit mono WAV at `rate`, under its name only
// once complete. Returns a one-line error, empty on success.
std::string WriteSampleWav(const std::filesystem::path& path, const std::vector<int8_t>& sample, int rate);

}  // namespace composer
