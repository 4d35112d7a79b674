#pragma once
// Plays a module on a stand-in PC through the player's interface: the song's
// rows as they start, and the card's audio taken at the machine's host turns
// for the sound files and the sound device. With a sound device the music is
// held to real time by the device's queue; without, it runs as fast as the
// host can.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/common/live_audio.h"
#include "host/common/sound_file.h"

namespace zwermplay {

struct RowStart {
  double milliseconds;  // virtual time since StartMusic of the tick that read the row
  uint8_t order;        // CurrentOrder and CurrentRow just after it
  uint8_t row;
};

// Where the song is at a host turn: the position counters as last read and
// the volume (0..63) the engine gives each channel, 0 for one it has frozen.
struct PlayPosition {
  double music_seconds;
  uint8_t order;  // CurrentOrder and CurrentRow
  uint8_t row;
  int channels;
  std::array<uint8_t, 8> volumes;
};

struct RenderRequest {
  std::string module_path;
  // The render ends after this much music, or when the song has come back
  // loops times, whichever is first; with neither given, after one time through.
  std::optional<double> seconds;
  std::optional<int> loops;
  // Called once the card's output rate is known, before any audio; an error stops the render.
  std::function<std::string(uint32_t sample_rate)> on_start;
  std::function<void(const RowStart&)> on_row;
  // Where the audio goes: files (those open get it; a write error stops the
  // render) and the live sound device, which then also paces the render.
  std::vector<host::SoundFileWriter*> files;
  host::LiveAudio* device = nullptr;
  // About once a second of music.
  std::function<void(double music_seconds, uint8_t order, uint8_t row)> on_progress;
  // At each host turn, after the audio (about every 12 ms of music); live playback shows it.
  std::function<void(const PlayPosition&)> on_turn;
  // Asked at each host turn; true stops the music there.
  std::function<bool()> stop_requested;
};

struct RenderResult {
  std::string error;     // empty when the song played
  std::string notice;    // something the listener should know (the song never came back)
  bool stopped = false;  // stop_requested ended it
  double music_seconds = 0;
  uint64_t frames = 0;
  uint32_t sample_rate = 0;
};

// Without --seconds a song that never comes back to an order stops here.
inline constexpr double kLongestSongSeconds = 30 * 60;

RenderResult RenderSong(const RenderRequest& request);

}  // namespace zwermplay
