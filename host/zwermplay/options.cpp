/*
 * Turns the command line into an Options value and holds the tables behind the program's help.
 * ParseOptions splits the arguments against kOptions, has Read store the value of an option, and
 * then takes the single operand as the module path. Trouble comes back as error text in the parsed
 * result. Nothing here opens the module, so whether a start order exists in the song is not known
 * at this point.
 */
#include "host/zwermplay/options.h"

#include "host/cli/option_values.h"
#include "host/signals/stop_signal.h"

namespace zwermplay {
namespace {

// 1e6 seconds is about eleven and a half days. The renderer turns the limit into picoseconds, 1e18
// of them here, which still fits a signed 64-bit integer (about 9.2e18).
constexpr double kLongestSeconds = 1e6;
constexpr int kMostLoops = 1000;
constexpr int kOrderListEntries = 128;

enum Option { kWav, kFlac, kSeconds, kLoops, kStart, kForce, kTimeline, kInfo, kBench };

// The id in a row is what Read switches on, so a new option needs an enumerator, a row here and a
// case there. An empty value name marks a plain switch, whose case in Read ignores the value.
constexpr cli::OptionSpec kOptions[] = {
    {kWav, "--wav", "FILE", "write the music to a WAV file"},
    {kFlac, "--flac", "FILE", "write the music to a FLAC file"},
    {kSeconds, "--seconds", "N", "play N seconds of music"},
    {kLoops, "--loops", "N",
     "play the song N times (default 1): a time through ends where the song starts a "
     "pattern at an order it has already played in that time"},
    {kStart, "--start", "ORDER", "start at this entry of the order list (default 0)"},
    {kForce, "--force", "", "play a file even when it does not look like a module"},
    {kTimeline, "--timeline", "", "print one line per row: milliseconds<TAB>order<TAB>row"},
    {kInfo, "--info", "", "print the module's header, instruments and the run's length"},
    {kBench, "--bench", "", "render as fast as possible and report the speed"},
};

constexpr cli::ExitCode kExitCodes[] = {
    {0, "the song was played or written, or live playback was stopped (Ctrl-C or SIGTERM)"},
    {1, "an output could not be written; it is not left behind"},
    {2,
     "a bad command line; the module is missing, no regular file, too large or not a module; an "
     "output that is the module or another output; no audio device"},
    {host::kExitInterrupted, "a file or report was stopped by Ctrl-C; the files so far are whole"},
    {host::kExitTerminated, "the same, stopped by SIGTERM"},
};

// The 30 minutes in this text are typed by hand; kLongestSongSeconds in render.h is what the
// renderer obeys, so change both together.
constexpr cli::ProgramInfo kProgram{
    "zwermplay",
    "[options] FILE",
    "Plays a ProTracker module through the demo's player on the emulated sound card.\n"
    "Without --wav, --flac, --timeline, --bench or --info it plays on the default\n"
    "audio device in real time until the run ends. On a terminal a status line\n"
    "shows the title, position, speed and tempo, time and channel levels, and keys\n"
    "work: space pauses and resumes, q or Esc quits, left and right move an order\n"
    "back or forward, + and - set the volume, h lists the keys. Ctrl-C stops too.\n"
    "\n"
    "A run ends after --seconds of music or --loops times through the song,\n"
    "whichever comes first; with neither, after once through. A song that never\n"
    "again starts a pattern at an order it has played stops after 30 minutes\n"
    "unless --seconds is given.\n"
    "A file without a signature is played only if its header looks like the old\n"
    "15-instrument layout (text names, finetunes 0 to 15, a size that fits).",
    kOptions,
    kExitCodes,
};

// Returns an empty string on success, otherwise the error text.
std::string Read(const cli::GivenOption& given, Options& o) {
  switch (static_cast<Option>(given.id)) {
    case kWav:
      return cli::ReadPath(given.name, given.value, &o.wav_path);
    case kFlac:
      return cli::ReadPath(given.name, given.value, &o.flac_path);
    case kSeconds: {
      double seconds = 0;
      std::string error = cli::ReadSeconds(given.name, given.value, kLongestSeconds, &seconds);
      // Stored only on success, since a filled optional means the option was given: the renderer
      // picks its time limit by whether seconds holds a value.
      if (error.empty()) o.seconds = seconds;
      return error;
    }
    case kLoops: {
      int loops = 0;
      std::string error = cli::ReadWholeNumber(given.name, given.value, 1, kMostLoops, &loops);
      if (error.empty()) o.loops = loops;
      return error;
    }
    case kStart:
      // Entries count from 0, so the upper bound passed is 127 for a list of 128.
      return cli::ReadWholeNumber(given.name, given.value, 0, kOrderListEntries - 1, &o.start_order);
    case kForce:
      o.force = true;
      return {};
    case kTimeline:
      o.timeline = true;
      return {};
    case kInfo:
      o.info = true;
      return {};
    case kBench:
      o.bench = true;
      return {};
  }
  return "unhandled option " + std::string(given.name);  // only if the table and the switch disagree
}

}  // namespace

const cli::ProgramInfo& PlayProgram() { return kProgram; }

cli::Parsed<Options> ParseOptions(int argc, const char* const* argv) {
  const cli::CommandLine line = cli::SplitCommandLine(kOptions, argc, argv);
  cli::Parsed<Options> parsed = cli::ReadOptions<Options>(line, Read);
  // A result that is not to run goes back as it is, so a missing module cannot replace what it
  // already reports.
  if (!parsed.Runs()) return parsed;
  if (line.operands.empty()) {
    parsed.error = "no module given";
  } else if (line.operands.size() > 1) {
    parsed.error = "one module at a time";
  } else if (line.operands.front().empty()) {
    parsed.error = "an empty path names no module";
  } else {
    parsed.options.module_path = line.operands.front();
  }
  return parsed;
}

}  // namespace zwermplay
