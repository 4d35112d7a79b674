#pragma once
// The card's output on the default audio device (SDL), 16-bit stereo, played
// as it is queued.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/common/sound_sinks.h"

namespace host {

class LiveAudio : public SoundDevice {
 public:
  LiveAudio() = default;
  ~LiveAudio();
  LiveAudio(const LiveAudio&) = delete;
  LiveAudio& operator=(const LiveAudio&) = delete;

  // Opens the default device for 16-bit stereo at rate_hz and starts it;
  // returns why it could not, empty on success.
  std::string Open(int rate_hz);
  bool IsOpen() const override { return device_ != 0; }
  // Appends frames (left, right, ...) behind what is already waiting.
  void Queue(const int16_t* interleaved_stereo, size_t frames) override;
  // Sleeps while more than the latency target waits to be played, so the
  // machine never runs further ahead of the loudspeaker than that; not
  // while the device is paused, when nothing is played.
  void WaitWhileAhead() override;
  // Stops or restarts the playing; what is queued waits meanwhile. Any
  // thread may pause the device while another queues or waits.
  void Pause(bool paused);
  // Lets everything queued play to its end (a paused device plays again),
  // then closes the device.
  void PlayOutAndClose();
  // Closes the device at once, dropping what is still queued.
  void Close();

 private:
  uint32_t device_ = 0;  // SDL_AudioDeviceID, 0 when closed
  uint32_t bytes_per_second_ = 0;
  uint32_t device_buffer_frames_ = 0;
  int rate_hz_ = 0;
  bool audio_initialised_ = false;
  std::atomic<bool> paused_ = false;
};

}  // namespace host
