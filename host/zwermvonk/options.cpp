#include "host/zwermvonk/options.h"

#include "host/cli/option_values.h"

namespace host {
namespace {

constexpr int kLargestScale = 16;  // 5120x3840; the window is clamped to the display in any case
constexpr uint32_t kLargestHeapKib = 4096;
constexpr double kLongestRunSeconds = 1e6;

enum Option {
  kHeadless,
  kFast,
  kFullscreen,
  kScale,
  kData,
  kFrames,
  kWav,
  kEvents,
  kHeapKib,
  kMaxSeconds,
};

constexpr cli::OptionSpec kOptions[] = {
    {kHeadless, "--headless", "", "no window and no sound: the console text only"},
    {kFast, "--fast", "", "run as fast as possible instead of in real time, without sound"},
    {kFullscreen, "--fullscreen", "", "show the window full screen"},
    {kScale, "--scale", "N",
     "open the window at N times 320x240 (1 to 16, default 3), at most as large as the display"},
    {kData, "--data", "DIR", "read kobaltje.mod and kobaltje.gfx from DIR"},
    {kFrames, "--frames", "DIR", "write every graphics frame as DIR/frame_NNNNNN.png (320x200 RGB)"},
    {kWav, "--wav", "FILE", "write the sound card's output (16-bit stereo) as a WAV file"},
    {kEvents, "--events", "FILE", "write the event log: mode changes, scene starts and ends, position waits"},
    {kHeapKib, "--heap-kib", "N", "free conventional memory for the program, in KiB (default 600)"},
    {kMaxSeconds, "--max-seconds", "N", "end a run that has not finished after N seconds of virtual time"},
};

constexpr cli::ExitCode kExitCodes[] = {
    {0, "the demo ran to its end, or was stopped (Esc, closing the window, Ctrl-C or SIGTERM)"},
    {1, "the music could not be loaded, or the song never reaches a position the scenes wait for"},
    {2,
     "the picture library could not be opened (the DOS error code: 2 a missing file, 3 a missing "
     "folder, 5 no access); a bad command line; an output that is a data file or another output, or that "
     "could not be written"},
    {100, "the picture library ends inside a record or breaks the format's limits"},
    {124, "--max-seconds was reached"},
    {203, "the pictures do not fit the heap"},
};

constexpr cli::ProgramInfo kProgram{
    "zwermvonk",
    "[options]",
    "Plays the demo in a window with sound; Esc or closing the window stops it.\n"
    "It reads kobaltje.mod and kobaltje.gfx from the first folder that holds both\n"
    "(the current one, the program's own, then the installed data folder), or from\n"
    "the one --data names. Outputs are written relative to the current folder.",
    kOptions,
    kExitCodes,
};

std::string Read(const cli::GivenOption& given, DemoOptions& o) {
  switch (static_cast<Option>(given.id)) {
    case kHeadless:
      o.headless = true;
      return {};
    case kFast:
      o.fast = true;
      return {};
    case kFullscreen:
      o.fullscreen = true;
      return {};
    case kScale:
      return cli::ReadWholeNumber(given.name, given.value, 1, kLargestScale, &o.scale);
    case kData:
      return cli::ReadPath(given.name, given.value, &o.data_directory);
    case kFrames:
      return cli::ReadPath(given.name, given.value, &o.frames_directory);
    case kWav:
      return cli::ReadPath(given.name, given.value, &o.wav_file);
    case kEvents:
      return cli::ReadPath(given.name, given.value, &o.events_file);
    case kHeapKib: {
      uint32_t kib = 0;
      std::string error = cli::ReadWholeNumber<uint32_t>(given.name, given.value, 1, kLargestHeapKib, &kib);
      if (error.empty()) o.heap_kib = kib;
      return error;
    }
    case kMaxSeconds: {
      double seconds = 0;
      std::string error = cli::ReadSeconds(given.name, given.value, kLongestRunSeconds, &seconds);
      if (error.empty()) o.max_seconds = seconds;
      return error;
    }
  }
  return "unhandled option " + std::string(given.name);  // only if the table and the switch disagree
}

}  // namespace

const cli::ProgramInfo& DemoProgram() { return kProgram; }

cli::Parsed<DemoOptions> ParseDemoOptions(int argc, const char* const* argv) {
  const cli::CommandLine line = cli::SplitCommandLine(kOptions, argc, argv);
  cli::Parsed<DemoOptions> parsed = cli::ReadOptions<DemoOptions>(line, Read);
  if (parsed.Runs() && !line.operands.empty()) {
    parsed.error = "unexpected argument '" + line.operands.front() + "'";
  }
  return parsed;
}

}  // namespace host
