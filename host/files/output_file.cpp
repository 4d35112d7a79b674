#include "host/files/output_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "host/signals/stop_signal.h"

namespace host {
namespace {

// A temporary's name keeps a recognisable part of the target's, short enough
// that the whole stays within the file system's name limit.
constexpr size_t kKeptNameBytes = 100;
constexpr int kTemporaryAttempts = 100;
constexpr int kMostFreeNameTries = 1000;

// Atomic, so threads making temporaries at the same time get different numbers.
std::atomic<unsigned> temporary_counter{0};

// For target "out/song.wav", process 42 and counter 0 this gives "out/.song.wav.42-0.part".
// Staying in the target's folder keeps the later rename within one directory.
std::string TemporaryBeside(const std::string& target) {
  const std::filesystem::path path(target);
  std::string name = path.filename().string().substr(0, kKeptNameBytes);
  name = "." + name + "." + std::to_string(getpid()) + "-" + std::to_string(temporary_counter++) + ".part";
  return (path.parent_path() / name).string();
}

// Where a chain of links that ends at nothing yet leads: the file to make.
std::filesystem::path LinkEnd(const std::filesystem::path& link, std::error_code& error) {
  constexpr int kMostLinks = 40;  // as the kernel follows
  std::filesystem::path at = link;
  for (int hop = 0; hop < kMostLinks; ++hop) {
    struct stat info {};
    if (lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return at;
    const std::filesystem::path next = std::filesystem::read_symlink(at, error);
    if (error) return {};
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
  return {};
}

// NAME.EXT for the first try, then NAME-2.EXT, NAME-3.EXT ...
std::string NumberedName(const std::string& path, int number) {
  if (number == 1) return path;
  const std::filesystem::path name(path);
  std::filesystem::path numbered = name;
  numbered.replace_filename(name.stem().string() + "-" + std::to_string(number) + name.extension().string());
  return numbered.string();
}

// Moves from to to unless something has that name; false with errno EEXIST when it does.
bool MoveWithoutReplacing(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace rename: a hard link fails the same way on a taken name.
  if (link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
  return true;
}

}  // namespace

OutputFile::~OutputFile() { Discard(); }

OutputFile::OutputFile(OutputFile&& other) noexcept
    : naming_(other.naming_),
      path_(std::move(other.path_)),
      target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      fd_(std::exchange(other.fd_, -1)) {
  other.temporary_.clear();
}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    Discard();
    naming_ = other.naming_;
    path_ = std::move(other.path_);
    target_ = std::move(other.target_);
    temporary_ = std::move(other.temporary_);
    other.temporary_.clear();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

std::string OutputFile::Failure(const std::string& what, int error) const {
  return "cannot " + what + " " + path_ + ": " + std::strerror(error);
}

std::string OutputFile::Open(const std::string& path, OutputNaming naming) {
  Discard();
  naming_ = naming;
  path_ = path;
  if (path.empty()) return "an empty path names no file";
  target_ = path;
  if (naming == OutputNaming::kFirstFreeName) return OpenTemporary();
  struct stat info {};
  const bool exists = stat(path.c_str(), &info) == 0;
  if (!exists && errno != ENOENT) return Failure("write", errno);
  if (exists && S_ISDIR(info.st_mode)) return Failure("write", EISDIR);
  if (exists && !S_ISREG(info.st_mode)) {
    // A device, FIFO or terminal: written as it is (a FIFO waits for its reader here).
    fd_ = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return Failure("write", errno);
    return {};
  }
  struct stat link {};
  if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    std::error_code error;
    const std::filesystem::path resolved =
        exists ? std::filesystem::canonical(path, error) : LinkEnd(path, error);
    if (error) return Failure("write", error.value());
    target_ = resolved.string();
  }
  if (std::string error = OpenTemporary(); !error.empty()) return error;
  // The mode the target had; a new file has what the umask gives.
  if (exists) fchmod(fd_, info.st_mode & 07777);
  return {};
}

std::string OutputFile::OpenTemporary() {
  // A name left behind by a killed run of the same process number is skipped.
  std::string temporary;
  for (int attempt = 0; fd_ < 0 && attempt < kTemporaryAttempts; ++attempt) {
    temporary = TemporaryBeside(target_);
    fd_ = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) return Failure("write", errno);
  temporary_ = temporary;
  return {};
}

uint64_t OutputFile::Size() const {
  struct stat info {};
  if (fd_ < 0 || fstat(fd_, &info) != 0) return 0;
  return static_cast<uint64_t>(info.st_size);
}

bool OutputFile::Seekable() const { return fd_ >= 0 && lseek(fd_, 0, SEEK_CUR) >= 0; }

std::string OutputFile::Write(const void* data, size_t size) {
  if (fd_ < 0) return "cannot write " + path_ + ": it is not open";
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd_, bytes, size);
    if (n < 0) {
      // A stop ends a write that waits (a FIFO whose reader has stalled).
      if (errno == EINTR && !StopRequested()) continue;
      return Failure("write", errno);
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return {};
}

std::string OutputFile::Commit() {
  if (fd_ < 0) return "cannot write " + path_ + ": it is not open";
  const int closed = close(fd_);
  const int close_error = errno;
  fd_ = -1;
  if (closed != 0) {
    Discard();
    return Failure("write", close_error);
  }
  if (temporary_.empty()) return {};
  if (naming_ == OutputNaming::kFirstFreeName) return CommitUnderFirstFreeName();
  if (rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int error = errno;
    Discard();
    return Failure("write", error);
  }
  temporary_.clear();
  return {};
}

std::string OutputFile::CommitUnderFirstFreeName() {
  for (int number = 1; number <= kMostFreeNameTries; ++number) {
    const std::string name = NumberedName(target_, number);
    if (MoveWithoutReplacing(temporary_, name)) {
      temporary_.clear();
      path_ = name;
      return {};
    }
    if (errno != EEXIST) {
      const std::string error = "cannot write " + name + ": " + std::strerror(errno);
      Discard();
      return error;
    }
  }
  const std::string error = "cannot write " + path_ + ": every name from it to " +
                            NumberedName(target_, kMostFreeNameTries) + " is taken";
  Discard();
  return error;
}

// Resets both members, so calling it again does nothing. path_ is kept, which lets Commit name the
// file in its message afterwards.
void OutputFile::Discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

std::string CheckOutputFolder(const std::string& folder) {
  if (folder.empty()) return "an empty path names no folder";
  // The added file name is there only to be split off again, so that the temporary lands inside
  // the folder itself.
  const std::string probe = TemporaryBeside((std::filesystem::path(folder) / "folder-check").string());
  const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return "cannot write in " + folder + ": " + std::strerror(errno);
  close(fd);
  unlink(probe.c_str());
  return {};
}

std::string WriteOutputFile(const std::string& path, const void* data, size_t size) {
  OutputFile file;
  if (std::string error = file.Open(path); !error.empty()) return error;
  // An early return leaves the temporary to the destructor, which removes it.
  if (std::string error = file.Write(data, size); !error.empty()) return error;
  return file.Commit();
}

}  // namespace host
