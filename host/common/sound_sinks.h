#pragma once
// Where a host sends the card's output, as the shared code sees it: files
// that keep it (a write error ends their part) and a device that plays it
// as it is made, whose queue paces the machine. Neither needs a library of
// its own here, so every host, the page's too, can use what is built on them.

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

class SoundFileSink {
 public:
  virtual bool IsOpen() const = 0;
  // Appends frames (left, right, ...); returns an error message, empty on success.
  virtual std::string Write(const int16_t* interleaved, size_t frames) = 0;

 protected:
  ~SoundFileSink() = default;
};

class SoundDevice {
 public:
  virtual bool IsOpen() const = 0;
  // Appends frames (left, right, ...) behind what is already waiting.
  virtual void Queue(const int16_t* interleaved_stereo, size_t frames) = 0;
  // Sleeps while more than the latency target waits to be played, so the
  // machine never runs further ahead of the loudspeaker than that.
  virtual void WaitWhileAhead() = 0;

 protected:
  ~SoundDevice() = default;
};

}  // namespace host
