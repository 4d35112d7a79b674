#pragma once
// Keeps what libraries print on standard error while they look for a device
// (ALSA's error handler, the window system's client library) away from the
// user, who sees the program's own one line about the missing device instead.

namespace host {

// While one exists, standard error goes to an unnamed temporary file, which
// is dropped with what it caught when the object goes.
class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;  // the real standard error
};

}  // namespace host
