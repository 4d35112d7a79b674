#pragma once
// One whole run of the demo inside this process, on a fresh default machine
// with the data files of a folder, headless and as fast as possible (the
// program's own run, host/run, with a front end that only counts), written
// down as the end-to-end record: every logged event (mode changes, scene
// starts and ends, position waits) with its virtual time and the frame on the
// screen at that moment, then the totals of all frames and of the card's audio.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/frame.h"
#include "platform/machine.h"

namespace e2e {

struct RunSettings {
  platform::Picoseconds time_limit = 400 * platform::kPicosecondsPerSecond;
  bool compose_frames = true;
  // Called at the end of each host turn: a host that holds on to its turn (a pause).
  std::function<void(platform::Machine&)> hold = nullptr;
  // Called for every frame the host takes, in order.
  std::function<void(const platform::Frame&)> on_frame = nullptr;
};

struct DemoRecord {
  int exit_code = -1;
  bool time_limit_reached = false;
  std::string console;
  // The record's lines, each ending in a line end:
  //   <picoseconds> TAB <event fields> TAB frame TAB <number> TAB <hash>
  //   frames TAB <count> TAB <hash of all frames>
  //   audio TAB <stereo sample frames> TAB <hash of all samples>
  //   exit TAB <code, or "time limit">
  // The frame of an event is the last one whose retrace came at or before it,
  // numbered from 0; "none" before the first. Hashes are 64 bits in hex: a
  // frame's over its RGB bytes as 8-byte words (FNV-1a's step with a fold),
  // the totals FNV-1a over every frame's hash in turn and over the samples as
  // little-endian 16-bit values (AudioHash).
  std::string lines;
  uint64_t frames = 0;
  uint64_t audio_frames = 0;
  uint64_t audio_frames_in_turns = 0;  // taken at host turns, before the end's last drain
  platform::Frame closing_screen;      // the screen as a run that ended by itself left it
};

DemoRecord RecordDemoRun(const std::string& bin_dir, const RunSettings& settings = {});

// The record's hash of interleaved 16-bit samples, carried on from hash
// (kAudioHashStart for the first block).
inline constexpr uint64_t kAudioHashStart = 0xcbf29ce484222325ull;
uint64_t AudioHash(uint64_t hash, const int16_t* samples, size_t count);

// A hash as the record writes it: 16 hexadecimal digits.
std::string HashText(uint64_t hash);

// The record's lines without its comment lines (those starting with '#').
std::string WithoutComments(const std::string& text);

}  // namespace e2e
