/*
 * Turns the demo player's command line into a DemoOptions or a one-line error. The tables at the
 * top describe the options, exit codes and keys, and kProgram gathers them with the usage text for
 * DemoProgram to hand out. ParseDemoOptions splits the arguments by kOptions and has Read store
 * one given option at a time; Read returns an empty string on success and the message otherwise.
 * An id from Option links a table row to its case in Read, so a new option needs an entry in all
 * three places.
 */
#include "host/zwermvonk/options.h"

#include <charconv>
#include <cstdint>

#include "demo/fatal_error.h"
#include "host/cli/option_values.h"
#include "host/common/run_limits.h"
#include "host/recording/video_format.h"
#include "host/signals/stop_signal.h"
#include "system/exit_codes.h"

namespace host {
namespace {

constexpr int kLargestScale = 16;  // 5120x3840; the window is clamped to the display in any case
constexpr uint32_t kLargestHeapKib = 4096;
// Videos from a quarter of the default to the largest window's size.
constexpr int kSmallestRecordHeight = 240;
// The message in ReadRecordSize spells both height limits out as text, so a change here has to be
// made there too.
constexpr int kLargestRecordHeight = 3840;

enum Option {
  kHeadless,
  kFast,
  kFullscreen,
  kScale,
  kIntegerScaling,
  kData,
  kFrames,
  kForce,
  kWav,
  kEvents,
  kRecord,
  kRecordSize,
  kHeapKib,
  kMaxSeconds,
};

// The value's name is empty for plain switches, whose cases in Read never look at given.value.
// Ranges and defaults are only words here: the 1 to 16 of --scale has to follow kLargestScale, and
// its default 3 the initial value in DemoOptions.
constexpr cli::OptionSpec kOptions[] = {
    {kHeadless, "--headless", "", "no window and no sound: the console text only"},
    {kFast, "--fast", "", "run as fast as possible instead of in real time, without sound"},
    {kFullscreen, "--fullscreen", "", "show the window full screen"},
    {kScale, "--scale", "N",
     "open the window at N times 320x240 (1 to 16, default 3), at most as large as the display"},
    {kIntegerScaling, "--integer-scaling", "",
     "scale the window's pixels by whole numbers only, with black borders (default: sharp, filling 4:3)"},
    {kData, "--data", "DIR", "read kobaltje.mod and kobaltje.gfx from DIR"},
    {kFrames, "--frames", "DIR",
     "write every frame as DIR/frame_NNNNNN.png by its number (320x200 RGB, text frames 720x400)"},
    {kForce, "--force", "",
     "let --frames replace the frame files its folder holds (those past the run's are removed)"},
    {kWav, "--wav", "FILE", "write the sound card's output (16-bit stereo) as a WAV file"},
    {kEvents, "--events", "FILE", "write the event log: mode changes, scene starts and ends, position waits"},
    {kRecord, "--record", "FILE",
     "record a video with sound through ffmpeg: .mp4 or .mkv (H.264, AAC) or .webm (VP9, Opus)"},
    {kRecordSize, "--record-size", "WxH", "the video's size, 4:3 (default 1600x1200: each pixel 5x6)"},
    {kHeapKib, "--heap-kib", "N", "free conventional memory for the program, in KiB (default 600)"},
    {kMaxSeconds, "--max-seconds", "N", "end a run that has not finished after N seconds of virtual time"},
};

constexpr cli::ExitCode kExitCodes[] = {
    {0, "the demo ran to its end, or was stopped (Esc, closing the window, Ctrl-C or SIGTERM)"},
    {kExitModuleNotLoaded,
     "the music could not be loaded, or the song never reaches a position the scenes wait for"},
    {2,
     "the picture library could not be opened (the DOS error code: 2 a missing file, 3 a missing "
     "folder, 5 no access); a bad command line; an output that is a data file or another output, or that "
     "could not be written"},
    {3, "the picture library's folder is missing (the DOS error code)"},
    {5, "the picture library cannot be read: no access, or not a file (the DOS error code)"},
    {kExitReadPastEnd, "the picture library ends inside a record or breaks the format's limits"},
    {kExitTimeLimit, "--max-seconds was reached"},
    {kExitBrokenPipe,
     "the reader of the console text went away (a closed pipe); the outputs so far are whole"},
    {kExitHeapExhausted, "the pictures do not fit the heap"},
};

// In the window; Ctrl-C and SIGTERM stop every mode.
constexpr cli::KeyHelp kKeys[] = {
    {"Esc", "stop the music and end the program (as closing the window or Ctrl-C does)"},
    {"Space, P", "pause and resume: the machine and the sound stop together"},
    {"F11, Alt+Enter", "full screen and back"},
    {"F12", "save the frame on screen at 1600x1200 as zwermvonk-NNNNNN.png (its frame number)"},
};

constexpr cli::ProgramInfo kProgram{
    "zwermvonk",
    "[options]",
    "Plays the demo in a window with sound, which takes the keys below; closing the\n"
    "window or Ctrl-C stops it too.\n"
    "It reads kobaltje.mod and kobaltje.gfx from the first folder that holds both\n"
    "(the current one, the program's own, then the installed data folder), or from\n"
    "the one --data names. Outputs are written relative to the current folder.",
    kOptions,
    kExitCodes,
    kKeys,
};

// WxH: whole numbers at 4:3 with an even height (the video's colour is
// stored for pairs of rows), from 320x240 to 5120x3840.
std::string ReadRecordSize(std::string_view option, std::string_view text, RecordSize* size) {
  // Built before any check because each failure below returns this same text. *size is written
  // only at the very end, so a rejected value leaves the caller's size as it was.
  const std::string error = std::string(option) +
                            " takes a 4:3 size WxH with an even height from 320x240 to " +
                            "5120x3840 (like 1600x1200 or 640x480), not " + cli::Quoted(text);
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return error;
  int width = 0;
  int height = 0;
  const std::string_view width_text = text.substr(0, x);
  const std::string_view height_text = text.substr(x + 1);
  for (auto [part, value] : {std::pair{width_text, &width}, std::pair{height_text, &height}}) {
    const char* end = part.data() + part.size();
    // Emptiness is tested first because front() needs a character. The minus must be caught here,
    // since from_chars would read it as part of an int.
    if (part.empty() || part.front() == '-' || part.front() == '+') return error;
    // The whole part must be digits: in 1600x1200x2 the second part is 1200x2, and from_chars
    // stops at its x. A number too large for int does reach the end but leaves *value at 0, which
    // the check below turns away.
    if (std::from_chars(part.data(), end, *value).ptr != end) return error;
  }
  // In 64 bits: a number near INT_MAX is an error, not an overflow.
  if (int64_t{width} * 3 != int64_t{height} * 4 || height % 2 != 0 || height < kSmallestRecordHeight ||
      height > kLargestRecordHeight) {
    return error;
  }
  *size = {width, height};
  return {};
}

std::string Read(const cli::GivenOption& given, DemoOptions& o) {
  // There is no default case, so a compiler that warns about unhandled enumerators points out an
  // option added to the enum but not here.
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
    case kIntegerScaling:
      o.integer_scaling = true;
      return {};
    case kData:
      return cli::ReadPath(given.name, given.value, &o.data_directory);
    case kFrames:
      return cli::ReadPath(given.name, given.value, &o.frames_directory);
    case kForce:
      o.force = true;
      return {};
    case kWav:
      return cli::ReadPath(given.name, given.value, &o.wav_file);
    case kEvents:
      return cli::ReadPath(given.name, given.value, &o.events_file);
    case kRecord:
      // The path has to be stored before its ending can be judged, and an error from ReadPath goes
      // before the one about the container.
      if (std::string error = cli::ReadPath(given.name, given.value, &o.record_file); !error.empty()) {
        return error;
      }
      if (!ContainerForPath(o.record_file)) {
        return std::string(given.name) + " writes .mp4, .mkv or .webm files, not " +
               cli::Quoted(o.record_file);
      }
      return {};
    case kRecordSize:
      return ReadRecordSize(given.name, given.value, &o.record_size);
    case kHeapKib: {
      // Read into a plain number and stored only on success: an empty heap_kib means that no valid
      // value was given. max_seconds below works the same way.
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
  // The demo takes no operands, so the first one is reported. The check asks Runs() so that it
  // does not replace an outcome ReadOptions has already settled.
  if (parsed.Runs() && !line.operands.empty()) {
    parsed.error = "unexpected argument " + cli::Quoted(line.operands.front());
  }
  return parsed;
}

}  // namespace host
