#include "host/zwermplay/options.h"

#include <cstdlib>
#include <string_view>

namespace zwermplay {
namespace {

bool ParseNumber(std::string_view text, double* value) {
  const std::string copy(text);
  char* end = nullptr;
  *value = std::strtod(copy.c_str(), &end);
  return !copy.empty() && end == copy.c_str() + copy.size();
}

}  // namespace

std::string ParseOptions(int argc, const char* const* argv, Options* options) {
  *options = Options{};
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](std::string* out) -> std::string {
      if (i + 1 >= argc) return std::string(arg) + " needs a value";
      *out = argv[++i];
      return {};
    };
    std::string error;
    std::string text;
    if (arg == "--help" || arg == "-h") {
      options->help = true;
    } else if (arg == "--info") {
      options->info = true;
    } else if (arg == "--timeline") {
      options->timeline = true;
    } else if (arg == "--bench") {
      options->bench = true;
    } else if (arg == "--wav") {
      error = value(&options->wav_path);
    } else if (arg == "--flac") {
      error = value(&options->flac_path);
    } else if (arg == "--seconds") {
      double seconds = 0;
      if (error = value(&text);
          error.empty() && (!ParseNumber(text, &seconds) || !(seconds > 0) || seconds > 1e6)) {
        error = "--seconds needs a positive number of seconds";
      }
      options->seconds = seconds;
    } else if (arg == "--loops") {
      double loops = 0;
      if (error = value(&text); error.empty() && (!ParseNumber(text, &loops) || loops < 1 || loops > 1000 ||
                                                  loops != static_cast<int>(loops))) {
        error = "--loops needs a whole number from 1 to 1000";
      }
      options->loops = static_cast<int>(loops);
    } else if (!arg.empty() && arg[0] == '-') {
      error = "unknown option " + std::string(arg);
    } else if (options->module_path.empty()) {
      options->module_path = arg;
    } else {
      error = "one module at a time";
    }
    if (!error.empty()) return error;
  }
  if (!options->help && options->module_path.empty()) return "no module given";
  return {};
}

std::string UsageText() {
  return "usage: zwermplay [options] FILE\n"
         "Plays a ProTracker module through the demo's player on the emulated sound card.\n"
         "Without --wav, --flac, --timeline, --bench or --info it plays on the default\n"
         "audio device in real time until the song ends (Ctrl-C stops it), showing the\n"
         "order, the row and each channel's volume on a terminal.\n"
         "\n"
         "  --wav FILE      write the music to a WAV file\n"
         "  --flac FILE     write the music to a FLAC file\n"
         "  --seconds N     play N seconds of music\n"
         "  --loops N       play the song N times (default 1); a song ends where it comes\n"
         "                  back to an order it has played\n"
         "  --timeline      print one line per row: milliseconds<TAB>order<TAB>row\n"
         "  --info          print the module's header and instruments\n"
         "  --bench         render as fast as possible and report the speed\n"
         "  --help          this text\n";
}

}  // namespace zwermplay
