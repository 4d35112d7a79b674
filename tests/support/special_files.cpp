/*
 * Makes mounts, device nodes and FIFOs by direct system calls and reports failure as text instead
 * of throwing. In a TestMount, folder_ records that there is something to unmount and error_ why
 * the set-up fell short; the two are independent, and both can be set.
 */
#include "tests/support/special_files.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace test_support {
namespace {

// Reads errno, so call it right after the failed call, before another overwrites it.
std::string Failed(const std::string& what) { return what + " (" + std::strerror(errno) + ")"; }

}  // namespace

TestMount TestMount::SmallTmpfs(const std::filesystem::path& folder, uint64_t size_bytes) {
  TestMount mount;
  std::filesystem::create_directories(folder);
  const std::string options = "size=" + std::to_string(size_bytes);
  if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    mount.error_ = Failed("cannot mount a tmpfs here");
  } else {
    mount.folder_ = folder.string();
  }
  return mount;
}

TestMount TestMount::ReadOnly(const std::filesystem::path& folder) {
  TestMount mount;
  std::filesystem::create_directories(folder);
  if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    mount.error_ = Failed("cannot bind-mount here");
    return mount;
  }
  // Set before the remount, so that the destructor also undoes the plain bind if the next step
  // fails.
  mount.folder_ = folder.string();
  // A bind mount takes the read-only flag only when mounted again.
  if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
    mount.error_ = Failed("cannot make a bind mount read-only");
  }
  return mount;
}

TestMount::TestMount(TestMount&& other) noexcept
    : folder_(std::exchange(other.folder_, {})), error_(std::move(other.error_)) {}

TestMount::~TestMount() {
  // MNT_DETACH takes the mount out of the tree even while files on it are still open.
  if (!folder_.empty()) umount2(folder_.c_str(), MNT_DETACH);
}

std::string MakeDevice(const std::filesystem::path& path, Device device) {
  // The numbers Linux gives its memory devices.
  const unsigned minor = device == Device::kNull ? 3 : device == Device::kFull ? 7 : 5;
  // The umask still trims the mode 0666.
  if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0)
    return Failed("cannot make a device node here");
  return {};
}

std::string MakeFifo(const std::filesystem::path& path) {
  // An existing file at path makes this fail too.
  if (mkfifo(path.c_str(), 0666) != 0) return Failed("cannot make a FIFO here");
  return {};
}

}  // namespace test_support
