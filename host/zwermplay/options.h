#pragma once
// zwermplay's command line.

#include <optional>
#include <string>

namespace zwermplay {

struct Options {
  std::string module_path;
  std::string wav_path;
  std::string flac_path;
  std::optional<double> seconds;  // music to play; otherwise the song's loops decide
  std::optional<int> loops;       // times through the song (once when neither is given)
  bool info = false;
  bool timeline = false;
  bool bench = false;
  bool help = false;
};

// Returns an error message, empty when the command line is good.
std::string ParseOptions(int argc, const char* const* argv, Options* options);
std::string UsageText();

}  // namespace zwermplay
