/*
 * Reads a whole regular file into memory under a size limit. The path is examined before opening
 * and the descriptor again after it, because the name may lead to something else by then. The size
 * found only sets the first buffer; the read loop runs to the end of the file and enforces the
 * limit on the bytes that really arrive. On an error the caller's buffer is left empty.
 */
#include "host/files/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace host {
namespace {

std::string Reason(const std::string& path, int error) { return path + ": " + std::strerror(error); }

std::string TooLarge(const std::string& path, const InputKind& kind) {
  return path + ": larger than a " + kind.name + " can be (" + std::to_string(kind.max_bytes) + " bytes)";
}

}  // namespace

std::string NotAFileKind(unsigned mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

std::string ReadInputFile(const std::string& path, const InputKind& kind, std::vector<uint8_t>* bytes) {
  bytes->clear();
  if (path.empty()) return "an empty path names no file";
  // Looked at before opening, so a device is never opened and a FIFO never waited on.
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return Reason(path, errno);
  if (std::string what = NotAFileKind(info.st_mode); !what.empty())
    return path + ": " + what + ", not a file";
  // A file of exactly max_bytes is accepted.
  if (static_cast<uint64_t>(info.st_size) > kind.max_bytes) return TooLarge(path, kind);
  // Non-blocking, in case it was swapped for a FIFO since.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Reason(path, errno);
  std::string error;
  if (fstat(fd, &info) != 0) {
    error = Reason(path, errno);
  } else if (std::string what = NotAFileKind(info.st_mode); !what.empty()) {
    error = path + ": " + what + ", not a file";
  }
  // One byte past the limit tells a file that grew since it was looked at.
  bytes->resize(static_cast<size_t>(std::min<uint64_t>(info.st_size, kind.max_bytes)) + 1);
  size_t got = 0;
  while (error.empty()) {
    // A 10-byte file gets an 11-byte buffer, so the read after the tenth byte returns 0 and ends
    // the loop. Had it grown to fill all 11, the buffer would become 11 * 2 + 4096 = 4118 bytes,
    // capped at max_bytes + 1.
    if (got == bytes->size()) {
      if (got > kind.max_bytes) {
        error = TooLarge(path, kind);
        break;
      }
      bytes->resize(std::min<uint64_t>(kind.max_bytes + 1, got * 2 + 4096));
    }
    const ssize_t n = read(fd, bytes->data() + got, bytes->size() - got);
    if (n < 0) {
      // A signal interrupted the read before any byte came, so it is simply repeated.
      if (errno == EINTR) continue;
      error = path + ": cannot be read (" + std::strerror(errno) + ")";
    } else if (n == 0) {
      break;
    } else {
      got += static_cast<size_t>(n);
    }
  }
  // Errors found after opening also come through here, so the descriptor is closed on each path.
  close(fd);
  if (!error.empty()) {
    bytes->clear();
    return error;
  }
  bytes->resize(got);
  return {};
}

}  // namespace host
