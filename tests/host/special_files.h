#pragma once
// Special files a test makes for itself in its own folder, so that no test
// touches the machine's own devices or file systems: a private device node,
// a FIFO, a small tmpfs that fills up, a read-only bind mount. Nodes and
// mounts need root; a helper that cannot make one says why, and the test
// skips with that reason.

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

inline std::string Failed(const std::string& what) { return what + " (" + std::strerror(errno) + ")"; }

// A mount on a folder of the test's own, undone when the object goes.
class TestMount {
 public:
  // A tmpfs of size_bytes on folder (made if missing): writing more fails with ENOSPC.
  static TestMount SmallTmpfs(const std::filesystem::path& folder, uint64_t size_bytes) {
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

  // folder (made if missing) bound onto itself read-only: making a file
  // there fails with EROFS, even for root.
  static TestMount ReadOnly(const std::filesystem::path& folder) {
    TestMount mount;
    std::filesystem::create_directories(folder);
    if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      mount.error_ = Failed("cannot bind-mount here");
      return mount;
    }
    mount.folder_ = folder.string();
    // A bind mount takes the read-only flag only when mounted again.
    if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
      mount.error_ = Failed("cannot make a bind mount read-only");
    }
    return mount;
  }

  TestMount(TestMount&& other) noexcept
      : folder_(std::exchange(other.folder_, {})), error_(std::move(other.error_)) {}
  TestMount& operator=(TestMount&&) = delete;
  ~TestMount() {
    if (!folder_.empty()) umount2(folder_.c_str(), MNT_DETACH);
  }
  // Empty when mounted, otherwise why not.
  const std::string& error() const { return error_; }

 private:
  TestMount() = default;
  std::string folder_;  // empty when nothing is mounted
  std::string error_;
};

enum class Device { kNull, kFull, kZero };

// Makes a character device node of that kind at path; returns why it could not, empty when made.
inline std::string MakeDevice(const std::filesystem::path& path, Device device) {
  // The numbers Linux gives its memory devices.
  const unsigned minor = device == Device::kNull ? 3 : device == Device::kFull ? 7 : 5;
  if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0)
    return Failed("cannot make a device node here");
  return {};
}

// Makes a FIFO at path; returns why it could not, empty when made.
inline std::string MakeFifo(const std::filesystem::path& path) {
  if (mkfifo(path.c_str(), 0666) != 0) return Failed("cannot make a FIFO here");
  return {};
}

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// True once a temporary of the output `name` in folder (see OutputFile)
// holds more than min_bytes: the program is well into writing it.
inline bool WritingUnderTemporaryName(const std::filesystem::path& folder, const std::string& name,
                                      uintmax_t min_bytes) {
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
    std::error_code error;
    if (entry.path().filename().string().starts_with("." + name) && entry.file_size(error) > min_bytes) {
      return true;
    }
  }
  return false;
}

// The names in folder, sorted and separated by spaces (to see that no
// temporary was left behind).
inline std::string FolderListing(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::string listing;
  for (const std::string& name : names) listing += (listing.empty() ? "" : " ") + name;
  return listing;
}

}  // namespace test_support
