#include "host/zwermvonk/options.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace host {
namespace {
constexpr int kLargestScale = 16;  // 5120x3840, more than any screen of today

template <typename T>
bool ParseNumber(std::string_view text, T* value) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, *value);
  return result.ec == std::errc() && result.ptr == end;
}
}  // namespace

const char* DemoUsage() {
  return "Usage: zwermvonk [options]\n"
         "Plays the demo, reading kobaltje.mod and kobaltje.gfx from the current directory,\n"
         "in a window with sound; Esc or closing the window stops it.\n"
         "\n"
         "  --headless         no window and no sound: the console text only\n"
         "  --fast             run as fast as possible instead of in real time, without sound\n"
         "  --fullscreen       show the window full screen\n"
         "  --scale N          open the window at N times 320x240 (default 3, at most 16)\n"
         "  --frames DIR       write every graphics frame as DIR/frame_NNNNNN.png (320x200 RGB)\n"
         "  --wav FILE         write the sound card's output (16-bit stereo) as a WAV file\n"
         "  --events FILE      write the event log: mode changes, scene starts and ends, position waits\n"
         "  --heap-kib N       free conventional memory for the program, in KiB (default 600)\n"
         "  --max-seconds N    end a run that has not finished after N seconds of virtual time (exit 1)\n"
         "  --help             show this text\n";
}

ParsedOptions ParseDemoOptions(int argc, const char* const* argv) {
  ParsedOptions parsed;
  DemoOptions& o = parsed.options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) {
        parsed.error = std::string(arg) + " needs a value";
        return false;
      }
      *out = argv[++i];
      return true;
    };
    std::string text;
    if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--fast") {
      o.fast = true;
    } else if (arg == "--fullscreen") {
      o.fullscreen = true;
    } else if (arg == "--scale") {
      if (!value(&text)) break;
      if (!ParseNumber(text, &o.scale) || o.scale < 1 || o.scale > kLargestScale) {
        parsed.error = "--scale takes a whole number from 1 to 16, not '" + text + "'";
        break;
      }
    } else if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--frames") {
      if (!value(&o.frames_directory)) break;
    } else if (arg == "--wav") {
      if (!value(&o.wav_file)) break;
    } else if (arg == "--events") {
      if (!value(&o.events_file)) break;
    } else if (arg == "--heap-kib") {
      if (!value(&text)) break;
      uint32_t kib = 0;
      if (!ParseNumber(text, &kib) || kib == 0 || kib > 4096) {
        parsed.error = "--heap-kib takes a whole number of KiB from 1 to 4096, not '" + text + "'";
        break;
      }
      o.heap_kib = kib;
    } else if (arg == "--max-seconds") {
      if (!value(&text)) break;
      double seconds = 0;
      if (!ParseNumber(text, &seconds) || !(seconds > 0) || !std::isfinite(seconds) || seconds > 1e6) {
        parsed.error = "--max-seconds takes a positive number of seconds, not '" + text + "'";
        break;
      }
      o.max_seconds = seconds;
    } else {
      parsed.error = "unknown option '" + std::string(arg) + "'";
      break;
    }
  }
  return parsed;
}

}  // namespace host
