/*
 * Gives stdio and C++ streams one shared path to descriptor 1, so their output keeps its order.
 * Both end in the FILE's buffer, which WriteOut empties; it notes the first error in error_, and
 * Finish flushes before turning that into an exit code.
 */
#include "host/files/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ext/stdio_sync_filebuf.h>

#include "host/signals/stop_signal.h"

namespace host {

StandardOutput::StandardOutput() {
  cookie_io_functions_t functions{};
  functions.write = WriteOut;
  file_ = fopencookie(this, "w", functions);
  // A terminal sees each line as it comes, as it would through stdout.
  if (isatty(STDOUT_FILENO)) setvbuf(file_, nullptr, _IOLBF, 0);
  buffer_ = std::make_unique<__gnu_cxx::stdio_sync_filebuf<char>>(file_);
  stream_ = std::make_unique<std::ostream>(buffer_.get());
}

StandardOutput::~StandardOutput() {
  // Taken down from the outside in: the stream uses the buffer, which uses the FILE. fclose may
  // still call WriteOut on this object, so it runs while the members exist.
  stream_.reset();
  buffer_.reset();
  if (file_ != nullptr) std::fclose(file_);
}

ssize_t StandardOutput::WriteOut(void* self, const char* data, size_t size) {
  auto* output = static_cast<StandardOutput*>(self);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(STDOUT_FILENO, data + done, size - done);
    // An interrupted write is retried unless a stop was requested, which must be able to end a
    // blocked one.
    if (n < 0 && errno == EINTR && !StopRequested()) continue;
    if (n <= 0) {
      if (output->error_ == 0) output->error_ = n < 0 ? errno : EIO;
      return done > 0 ? static_cast<ssize_t>(done) : -1;
    }
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

int StandardOutput::Finish(const char* program, int code, int failed_code) {
  stream_->flush();
  std::fflush(file_);
  if (StopSignal() == SIGPIPE || error_ == EPIPE) return kExitBrokenPipe;
  if (error_ == 0 && !std::ferror(file_) && !stream_->bad()) return code;
  std::fprintf(stderr, "%s: cannot write the standard output: %s\n", program,
               std::strerror(error_ != 0 ? error_ : EIO));
  // A failure code the program already had outranks the write error.
  return code == 0 ? failed_code : code;
}

}  // namespace host
