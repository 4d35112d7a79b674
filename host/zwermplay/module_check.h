#pragma once
// Reads a module's header on the host side: what --info shows, and whether a
// file is plausibly a module at all (the player's loader takes any file
// without a signature as a 15-instrument module).

#include <cstdint>
#include <string>
#include <vector>

namespace zwermplay {

struct InstrumentInfo {
  std::string name;
  uint32_t length = 0;  // bytes
  uint32_t loop_start = 0;
  uint32_t loop_length = 0;
  uint8_t volume = 0;
  int finetune = 0;  // -8..7
};

struct ModuleInfo {
  std::string signature;  // empty for the 15-instrument layout
  int channels = 4;
  std::string title;
  uint8_t song_length = 0;
  uint8_t restart_position = 0;
  std::vector<uint8_t> orders;  // the song_length entries played
  int patterns = 0;
  uint32_t header_bytes = 0;
  uint64_t sample_bytes = 0;
  std::vector<InstrumentInfo> instruments;
};

// Fills info from the file's bytes. Returns why the bytes are not a module
// (empty when they plausibly are): the header must be whole, the song length
// 1 to 128, every volume at most 64, the patterns inside the file and the
// samples too, all but a cut-off end of the last one. A file without a
// signature (which the player's loader reads as the old 15-instrument layout
// whatever it holds) must also have a title and names of text, finetune
// bytes 0 to 15, samples of at most 64 KiB, and at most 1 KiB after what its
// header describes.
std::string ReadModuleInfo(const std::vector<uint8_t>& bytes, ModuleInfo* info);

// The --info listing, with the run's length as worked out from the song and
// notes on the effects it uses that this player does not play.
std::string FormatModuleInfo(const ModuleInfo& info, const std::string& duration,
                             const std::vector<std::string>& effect_notes);

// One line for the start of live playback: title, layout, channels, instruments.
std::string FormatSummary(const ModuleInfo& info);

}  // namespace zwermplay
