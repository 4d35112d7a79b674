#pragma once
// zwermplay's command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/cli/command_line.h"
#include "host/cli/program.h"

namespace zwermplay {

struct Options {
  std::vector<std::string> module_paths;  // played in turn; one only with --wav or --flac
  std::string wav_path;
  std::string flac_path;
  std::optional<double> seconds;  // music to play; otherwise the song's loops decide
  std::optional<int> loops;       // times through the song (once when neither is given)
  bool loop = false;              // live: round and round until stopped
  int start_order = 0;            // the order-list entry to start at
  int volume_percent = 100;       // the gain after the card's mix
  bool force = false;             // play a file that does not look like a module
  bool info = false;
  bool timeline = false;
  bool bench = false;
  uint32_t mute_channels = 0;  // --mute, bit k for channel k + 1
  uint32_t solo_channels = 0;  // --solo, the same way; none given means all

  // The channels left out of the mix: all but the solo ones, and the muted ones.
  uint32_t SilencedChannels() const;
};

cli::Parsed<Options> ParseOptions(int argc, const char* const* argv);
const cli::ProgramInfo& PlayProgram();

}  // namespace zwermplay
