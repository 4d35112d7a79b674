#include "host/sdl/live_audio.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "host/sdl/quiet_stderr.h"

namespace host {
namespace {
constexpr int kChannels = 2;
constexpr uint32_t kBytesPerFrame = kChannels * sizeof(int16_t);
// The device pulls this many frames at a time (about 12 ms at 44100 Hz).
constexpr uint16_t kDeviceBufferFrames = 512;
// The machine waits at each retrace until no more than this is queued, so a
// frame's sound is heard this long plus up to one device buffer (in all about
// 30 to 40 ms) after the frame is shown. It is also the slack the machine has
// to make the next retrace's sound (about 14 ms of it) before the device runs dry.
constexpr std::chrono::milliseconds kQueuedAhead{25};
constexpr std::chrono::milliseconds kLongestSleep{5};
}  // namespace

LiveAudio::~LiveAudio() { Close(); }

std::string LiveAudio::Open(int rate_hz) {
  const QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SDL_GetError();
  audio_initialised_ = true;
  SDL_AudioSpec wanted{};
  wanted.freq = rate_hz;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = kChannels;
  wanted.samples = kDeviceBufferFrames;
  SDL_AudioSpec obtained{};
  // SDL converts if the device differs, so the queue is always in the card's format.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device_ == 0) {
    std::string error = SDL_GetError();
    Close();
    return error;
  }
  rate_hz_ = rate_hz;
  bytes_per_second_ = static_cast<uint32_t>(rate_hz) * kBytesPerFrame;
  device_buffer_frames_ = obtained.samples;
  SDL_PauseAudioDevice(device_, 0);
  return {};
}

void LiveAudio::Queue(const int16_t* interleaved_stereo, size_t frames) {
  if (device_ == 0 || frames == 0) return;
  SDL_QueueAudio(device_, interleaved_stereo, static_cast<uint32_t>(frames * kBytesPerFrame));
}

void LiveAudio::WaitWhileAhead() {
  if (device_ == 0) return;
  const uint64_t target_bytes = static_cast<uint64_t>(bytes_per_second_) * kQueuedAhead.count() / 1000 /
                                kBytesPerFrame * kBytesPerFrame;
  while (!paused_) {
    const uint64_t queued = SDL_GetQueuedAudioSize(device_);
    if (queued <= target_bytes) return;
    // The device takes its buffer's worth at a time, so sleep for the excess
    // but look again often enough not to oversleep its next pull.
    const auto excess = std::chrono::microseconds((queued - target_bytes) * 1'000'000 / bytes_per_second_);
    std::this_thread::sleep_for(std::min<std::chrono::microseconds>(excess, kLongestSleep));
  }
}

void LiveAudio::Pause(bool paused) {
  paused_ = paused;
  if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void LiveAudio::PlayOutAndClose() {
  if (device_ == 0) return;
  Pause(false);
  while (SDL_GetQueuedAudioSize(device_) > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // The last pull still sits in the device's buffer.
  std::this_thread::sleep_for(
      std::chrono::microseconds(uint64_t{device_buffer_frames_} * 1'000'000 / rate_hz_));
  Close();
}

void LiveAudio::Close() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (audio_initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audio_initialised_ = false;
}

}  // namespace host
