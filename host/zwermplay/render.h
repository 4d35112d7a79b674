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

#include "host/sdl/live_audio.h"
#include "host/sound/sound_file.h"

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
  int speed;  // ticks per row
  int tempo;  // beats per minute: 2.5 times the ticks per second
  int channels;
  std::array<uint8_t, 8> volumes;
  std::optional<double> total_seconds;  // where the run will end, as planned from here
};

// What is known once the module is loaded, before any audio.
struct RenderStart {
  uint32_t sample_rate;
  // The run's length by the end rule and --seconds (RunSeconds); none for a
  // song that never comes back, which only the cap ends.
  std::optional<double> planned_seconds;
};

// What the listener wants at a host turn.
struct TurnReply {
  bool stop = false;
  std::optional<int> jump_to;         // an order-list entry to go on from; a new time through starts there
  std::optional<int> volume_percent;  // a new gain for what is played from here
  // New channels to leave out of the mix (as RenderRequest::silenced_channels), from the next frame on.
  std::optional<uint32_t> silenced_channels;
};

struct RenderRequest {
  std::string module_path;
  // The render ends after this much music, or when the song has come back
  // loops times (SongEndRule), whichever is first; with neither given, after
  // one time through. A song that never comes back ends at kLongestSongSeconds.
  std::optional<double> seconds;
  std::optional<int> loops;
  // Without an end: the song goes round until the listener stops it (or
  // --seconds is up); the rule still counts its times through.
  bool endless = false;
  // The order-list entry the song starts at.
  int start_order = 0;
  // The gain after the card's mix, for the files and the device alike
  // (host::CardAudio), so a file holds what is heard.
  int volume_percent = 100;
  // Channels left out of the mix, bit k for channel k + 1 (the card's voice k):
  // the player plays them as ever, they are only not heard.
  uint32_t silenced_channels = 0;
  // Called once the module is loaded, before any audio; an error stops the render.
  std::function<std::string(const RenderStart&)> on_start;
  std::function<void(const RowStart&)> on_row;
  // Where the audio goes: files (those open get it; a write error stops the
  // render) and the live sound device, which then also paces the render.
  std::vector<host::SoundFileWriter*> files;
  host::LiveAudio* device = nullptr;
  // About once a second of music.
  std::function<void(double music_seconds, uint8_t order, uint8_t row)> on_progress;
  // At each host turn, after the audio (about every 12 ms of music). Live
  // playback shows the position and takes the listener's keys; it pauses the
  // music by holding the turn, so the machine's clock does not move meanwhile.
  std::function<TurnReply(const PlayPosition&)> on_turn;
  // Asked at each host turn; true stops the music there (a stop signal).
  std::function<bool()> stop_requested;
};

struct RenderResult {
  std::string error;     // empty when the song played
  std::string notice;    // something the listener should know (the cap ended a song that never comes back)
  bool stopped = false;  // the listener ended it
  double music_seconds = 0;
  uint64_t frames = 0;
  uint32_t sample_rate = 0;
};

// The loudest the volume goes: twice the card's output, clipped.
inline constexpr int kLoudestVolumePercent = 200;

// Without --seconds a song that never comes back to an order stops here.
inline constexpr double kLongestSongSeconds = 30 * 60;

RenderResult RenderSong(const RenderRequest& request);

struct SongPlanResult {
  std::string error;                      // the module could not be loaded
  std::optional<double> planned_seconds;  // as RenderStart gives it
};
// Loads the module as RenderSong does and works out how long the run would
// be, without playing it.
SongPlanResult PlanSong(const RenderRequest& request);

}  // namespace zwermplay
