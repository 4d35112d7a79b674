#include "host/sdl/quiet_stderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace host {

QuietStderr::QuietStderr() {
  std::fflush(stderr);
  std::FILE* sink = std::tmpfile();
  if (sink == nullptr) return;  // then the chatter is seen, which is all that is lost
  saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (saved_ >= 0 && dup2(fileno(sink), STDERR_FILENO) < 0) {
    close(saved_);
    saved_ = -1;
  }
  std::fclose(sink);
}

QuietStderr::~QuietStderr() {
  if (saved_ < 0) return;
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
}

}  // namespace host
