#pragma once
// The command line of zwermvonk. Host options only set up the stand-in
// machine and the outputs; they never change what the demo does.

#include <cstdint>
#include <optional>
#include <string>

#include "host/cli/command_line.h"
#include "host/cli/program.h"

namespace host {

struct RecordSize {
  int width = 1600;  // a graphics pixel is 5x6 there: 4:3 like the monitor
  int height = 1200;
  bool operator==(const RecordSize&) const = default;
};

struct DemoOptions {
  bool headless = false;
  bool fast = false;             // as fast as possible instead of real time
  std::string data_directory;    // where kobaltje.mod and kobaltje.gfx are read; empty: look for them
  std::string frames_directory;  // one PNG per graphics frame
  bool force = false;            // replace the frame files --frames_directory holds
  std::string wav_file;          // the card's output
  std::string events_file;       // the program's event log
  std::string record_file;       // a video with sound
  RecordSize record_size;
  std::optional<uint32_t> heap_kib;   // the DOS heap budget
  std::optional<double> max_seconds;  // of virtual time
  bool fullscreen = false;            // the live window fills the screen
  int scale = 3;                      // the live window starts at 320 x scale by 240 x scale
  bool integer_scaling = false;       // the live window scales by whole multiples only
};

cli::Parsed<DemoOptions> ParseDemoOptions(int argc, const char* const* argv);
const cli::ProgramInfo& DemoProgram();

}  // namespace host
