#pragma once
// The command line of zwermvonk. Host options only set up the stand-in
// machine and the outputs; they never change what the demo does.

#include <cstdint>
#include <optional>
#include <string>

namespace host {

struct DemoOptions {
  bool headless = false;
  bool fast = false;                  // as fast as possible instead of real time
  std::string frames_directory;       // one PNG per graphics frame
  std::string wav_file;               // the card's output
  std::string events_file;            // the program's event log
  std::optional<uint32_t> heap_kib;   // the DOS heap budget
  std::optional<double> max_seconds;  // of virtual time
  bool fullscreen = false;            // the live window fills the screen
  int scale = 3;                      // the live window starts at 320 x scale by 240 x scale
  bool help = false;
};

struct ParsedOptions {
  DemoOptions options;
  std::string error;  // empty when the command line was understood
};

ParsedOptions ParseDemoOptions(int argc, const char* const* argv);
const char* DemoUsage();

}  // namespace host
