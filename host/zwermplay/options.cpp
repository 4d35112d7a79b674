/*
 * Describes the player's command line in tables and turns argv into an Options value. The tables
 * feed kProgram, which PlayProgram hands out, and kOptions also drives the splitting of the line.
 * ParseOptions has Read store each given option and then checks the rules that span several
 * options or the file operands; module_paths is filled only when they all hold.
 * Options::SilencedChannels folds --mute and --solo into one mask.
 */
#include "host/zwermplay/options.h"

#include <algorithm>

#include "host/cli/option_values.h"
#include "host/signals/stop_signal.h"
#include "host/sound/sound_file.h"
#include "host/zwermplay/channel_list.h"
#include "host/zwermplay/render.h"

namespace zwermplay {
namespace {

// A million seconds is about 11.6 days of music.
constexpr double kLongestSeconds = 1e6;
constexpr int kMostLoops = 1000;
// Orders count from 0, so --start takes 0 to 127, one less than this.
constexpr int kOrderListEntries = 128;

// These ids tie a row of kOptions to its case in Read. A new option needs a value here, a row
// there and a case in the switch; a row without a case ends in the unhandled option error.
enum Option {
  kWav,
  kFlac,
  kSeconds,
  kLoops,
  kLoop,
  kStart,
  kVolume,
  kMute,
  kSolo,
  kForce,
  kTimeline,
  kInfo,
  kBench
};

// A row holds the id, the option's name, the name of its value and the help text; plain switches
// such as --loop leave the value's name empty. Limits in the help texts, such as 0 to 200 for the
// volume, are typed out, so a change to the constants used in Read has to be carried over by hand.
constexpr cli::OptionSpec kOptions[] = {
    {kWav, "--wav", "FILE", "write the music to a WAV file (not one named .flac)"},
    {kFlac, "--flac", "FILE", "write the music to a FLAC file (not one named .wav)"},
    {kSeconds, "--seconds", "N", "play N seconds of music"},
    {kLoops, "--loops", "N",
     "play the song N times (default 1): a time through ends where the song starts a "
     "pattern at an order it has already played in that time"},
    {kLoop, "--loop", "", "live, play the song round and round until stopped (or --seconds is up)"},
    {kStart, "--start", "ORDER", "start at this entry of the order list (default 0)"},
    {kVolume, "--volume", "PERCENT",
     "the volume after the card's mix, 0 to 200 (default 100), clipped at full scale; the same live "
     "and in the files"},
    {kMute, "--mute", "LIST",
     "leave these channels out of the mix, counted from 1: 1,3 or 2-4 (the player still plays them)"},
    {kSolo, "--solo", "LIST", "hear only these channels; --mute then silences some of them too"},
    {kForce, "--force", "", "play a file even when it does not look like a module"},
    {kTimeline, "--timeline", "", "print one line per row: milliseconds<TAB>order<TAB>row"},
    {kInfo, "--info", "",
     "print the module's header, instruments, the run's length and the effects it uses that this player does "
     "not play"},
    {kBench, "--bench", "", "render as fast as possible and report the speed"},
};

// The codes 0 to 2 are literals, so they have to be kept in step with what the run returns; the
// others come from the host's constants.
constexpr cli::ExitCode kExitCodes[] = {
    {0, "the song was played or written, or live playback was stopped (Ctrl-C or SIGTERM)"},
    {1, "an output could not be written; it is not left behind"},
    {2,
     "a bad command line; the module is missing, no regular file, too large or not a module; an "
     "output that is the module or another output; no audio device (of several modules, the first "
     "failure gives the code)"},
    {host::kExitInterrupted, "a file or report was stopped by Ctrl-C; the files so far are whole"},
    {host::kExitTerminated, "the same, stopped by SIGTERM"},
    {host::kExitBrokenPipe, "the reader of the report went away (a closed pipe); the files so far are whole"},
};

// On a terminal, while the music plays live.
constexpr cli::KeyHelp kKeys[] = {
    {"Space, p", "pause and resume (the machine's clock stands still)"},
    {"q, Esc", "quit"},
    {"Left, Right", "one order back or forward (a new time through starts there)"},
    {"n, Up", "the next module"},
    {"b, Down", "the previous module (the first plays again)"},
    {"+, -", "the volume up or down in steps of 10 %, from 0 to 200 %"},
    {"1-8", "mute or unmute that channel"},
    {"s", "and then a channel's number: solo that channel, or with it soloed, all again"},
    {"!", "every channel sounds again"},
    {"h, ?", "list the keys"},
};

// The prose and the key list repeat behaviour set elsewhere: the keys come from ParseKeys, and the
// volume step of 10 from LiveControls. A change there has to be made in these texts too.
constexpr cli::ProgramInfo kProgram{
    "zwermplay",
    "[options] FILE...",
    "Plays ProTracker modules through the demo's player on the emulated sound card,\n"
    "one after the other. Without --wav, --flac, --timeline, --bench or --info it\n"
    "plays on the default audio device in real time until the run ends. On a\n"
    "terminal a status line shows the title, position, speed and tempo, time and\n"
    "channel levels, and the keys below work; Ctrl-C stops too. --info and\n"
    "--timeline report on each module in turn under a line naming it; --wav and\n"
    "--flac write one module.\n"
    "\n"
    "The player follows the rules of the card's player of its time: it does nothing\n"
    "for tremolo (7xy), panning (8xy), E0x, E3x to E8x (pattern loops, E6x, among\n"
    "them), pattern delays (EEx) and EFx. A song that uses them sounds different\n"
    "than in other players, and one with pattern loops or delays ends sooner;\n"
    "--info and the line before live playback say which of them a song uses.\n"
    "\n"
    "A run ends after --seconds of music or --loops times through the song,\n"
    "whichever comes first; with neither, after once through. A song that never\n"
    "again starts a pattern at an order it has played stops after 30 minutes\n"
    "unless --seconds is given.\n"
    "A file without a signature is played only if its header looks like the old\n"
    "15-instrument layout (text names, finetunes 0 to 15, a size that fits).",
    kOptions,
    kExitCodes,
    kKeys,
};

// Stores one option in o and returns an empty string, or the error to show. It judges an option by
// its own value only; conflicts between options wait for ParseOptions, since the order on the
// command line is free and the other option may still be to come.
std::string Read(const cli::GivenOption& given, Options& o) {
  // There is no default case, so a compiler that warns about enum values missing from a switch can
  // point out a forgotten option.
  switch (static_cast<Option>(given.id)) {
    case kWav:
      return cli::ReadPath(given.name, given.value, &o.wav_path);
    case kFlac:
      return cli::ReadPath(given.name, given.value, &o.flac_path);
    case kSeconds: {
      double seconds = 0;
      std::string error = cli::ReadSeconds(given.name, given.value, kLongestSeconds, &seconds);
      // The value goes through a local, so a failed read leaves o.seconds as it was.
      if (error.empty()) o.seconds = seconds;
      return error;
    }
    case kLoops: {
      int loops = 0;
      std::string error = cli::ReadWholeNumber(given.name, given.value, 1, kMostLoops, &loops);
      // o.loops is set only by a valid count, which is at least 1; ParseOptions tests it to see
      // whether --loops was given together with --loop.
      if (error.empty()) o.loops = loops;
      return error;
    }
    case kLoop:
      o.loop = true;
      return {};
    case kVolume:
      return cli::ReadWholeNumber(given.name, given.value, 0, kLoudestVolumePercent, &o.volume_percent);
    case kStart:
      return cli::ReadWholeNumber(given.name, given.value, 0, kOrderListEntries - 1, &o.start_order);
    case kMute:
      // ReadChannelList overwrites the mask, so a list replaces what the mask held and does not
      // add to it.
      return ReadChannelList(given.name, given.value, &o.mute_channels);
    case kSolo:
      return ReadChannelList(given.name, given.value, &o.solo_channels);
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

// A file named for the other format would be mistaken for one by whoever opens
// it, so --wav x.flac is refused rather than written as a WAV.
std::string NameMismatch(const Options& o) {
  using host::SoundFileFormat;
  // The path members are references into o, so the table copies no strings and must not outlive
  // the call.
  const struct {
    const char* option;
    const std::string& path;
    SoundFileFormat format;
    const char* format_name;
    const char* other_option;
  } outputs[] = {
      {"--wav", o.wav_path, SoundFileFormat::kWav, "WAV", "--flac"},
      {"--flac", o.flac_path, SoundFileFormat::kFlac, "FLAC", "--wav"},
  };
  for (const auto& output : outputs) {
    const std::optional<SoundFileFormat> named = host::FormatForPath(output.path);
    // A name that FormatForPath ties to no format is accepted by either option; only a clear match
    // with the other format is refused.
    if (named && *named != output.format) {
      return std::string(output.option) + " writes " + output.format_name + ", but " +
             cli::Quoted(output.path) + " is named for the other format (" + output.other_option +
             " writes that)";
    }
  }
  return {};
}

}  // namespace

const cli::ProgramInfo& PlayProgram() { return kProgram; }

// The result has a set bit for each channel to silence. With --solo 2-4 the solo mask is 0x0E,
// which leaves 0xF1 unsoloed; adding --mute 3 (0x04) gives 0xF5, so only channels 2 and 4 sound. A
// solo mask of 0 means no --solo was given, and then just the muted channels count. All 8 possible
// channels are covered, as the module's own number is not known here.
uint32_t Options::SilencedChannels() const {
  constexpr uint32_t kAllChannels = (1u << kMostChannels) - 1;
  const uint32_t unsoloed = solo_channels != 0 ? kAllChannels & ~solo_channels : 0;
  return unsoloed | mute_channels;
}

cli::Parsed<Options> ParseOptions(int argc, const char* const* argv) {
  const cli::CommandLine line = cli::SplitCommandLine(kOptions, argc, argv);
  cli::Parsed<Options> parsed = cli::ReadOptions<Options>(line, Read);
  // Returning here keeps an error from the option values from being replaced by one of the rules
  // below.
  if (!parsed.Runs()) return parsed;
  const size_t modules = line.operands.size();
  if (modules == 0) {
    // The rules form one else-if chain, so the first one broken gives the message and the later
    // ones are not tried.
    parsed.error = "no module given";
  } else if (std::find(line.operands.begin(), line.operands.end(), "") != line.operands.end()) {
    parsed.error = "an empty path names no module";
  } else if (modules > 1 && !(parsed.options.wav_path.empty() && parsed.options.flac_path.empty())) {
    // At least one output path is set in this branch, so an empty wav_path means it was --flac;
    // with both given, the message names --wav.
    parsed.error = std::string(parsed.options.wav_path.empty() ? "--flac" : "--wav") +
                   " writes one module, not " + std::to_string(modules);
  } else if (parsed.options.loop && parsed.options.loops) {
    parsed.error = "--loop and --loops: one or the other";
  } else if (parsed.options.loop && !(parsed.options.wav_path.empty() && parsed.options.flac_path.empty() &&
                                      !parsed.options.timeline && !parsed.options.bench)) {
    parsed.error = "--loop plays live only; a file or report takes --loops N or --seconds N";
  } else if (std::string mismatch = NameMismatch(parsed.options); !mismatch.empty()) {
    // The mismatch text is computed in the condition, so the file names are looked at only once
    // the earlier rules have passed.
    parsed.error = mismatch;
  } else {
    parsed.options.module_paths = line.operands;
  }
  return parsed;
}

}  // namespace zwermplay
