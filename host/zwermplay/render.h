#pragma once
// Plays a module on a stand-in PC through the player's interface, as fast as
// the host can: the song's rows as they start and the card's audio as it is
// rendered.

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
};

struct RenderResult {
  std::string error;   // empty when the song played
  std::string notice;  // something the listener should know (the song never came back)
  double music_seconds = 0;
  uint64_t frames = 0;
  uint32_t sample_rate = 0;
};

// Without --seconds a song that never comes back to an order stops here.
inline constexpr double kLongestSongSeconds = 30 * 60;

RenderResult RenderSong(const RenderRequest& request);

}  // namespace zwermplay
