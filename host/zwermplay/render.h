#pragma once
// Plays a module on a stand-in PC through the player's interface, as fast as
// the host can: the song's rows as they start and the card's audio as it is
// rendered. A listener that plays it live paces it by taking its time with
// the audio.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zwermplay {

struct RowStart {
  double milliseconds;  // virtual time since StartMusic of the tick that read the row
  uint8_t order;        // CurrentOrder and CurrentRow just after it
  uint8_t row;
};

// Where the song is after an audio block: the position counters and the
// volume (0..63) the engine gives each channel, 0 for one it has frozen.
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
  // Interleaved stereo frames (left, right, ...); an error stops the render.
  std::function<std::string(const int16_t* frames, size_t count)> on_audio;
  // About once a second of music.
  std::function<void(double music_seconds, uint8_t order, uint8_t row)> on_progress;
  // Audio is handed over every this many timer interrupts (milliseconds of music).
  int interrupts_per_audio_block = 50;
  // After each audio block; live playback shows it.
  std::function<void(const PlayPosition&)> on_block;
  // Asked after each audio block; true stops the music there.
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
