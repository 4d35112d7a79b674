/*
 * Wraps the system calls behind the tests' folders, mounts and special files. The mount, device
 * and FIFO helpers don't throw when their system call fails: they hand back the reason as text,
 * and empty text means success. ScratchFolder and TestMount undo their work in their destructors,
 * so a mount has to be declared after the folder it lies in, to be detached before that folder is
 * deleted.
 */
#include "tests/support/special_files.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace test_support {
namespace fs = std::filesystem;

// Works only while a test is running, because current_test_info() is null otherwise. The process
// id keeps parallel runs of one test apart, and a leftover folder of the same name is emptied
// first.
ScratchFolder::ScratchFolder() {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  path_ = fs::temp_directory_path() / ("zv_" + std::string(test->test_suite_name()) + "." + test->name() +
                                       "." + std::to_string(getpid()));
  fs::remove_all(path_);
  fs::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  // With an error_code remove_all reports a file system error there instead of throwing, which in
  // a destructor would end the program.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

TestMount TestMount::SmallTmpfs(const fs::path& folder, uint64_t size_bytes) {
  TestMount mount;
  fs::create_directories(folder);
  const std::string options = "size=" + std::to_string(size_bytes);
  if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    mount.error_ = "cannot mount a tmpfs here (" + std::string(std::strerror(errno)) + ")";
    return mount;
  }
  // Set only once the mount exists, since a non-empty folder_ is what makes the destructor
  // unmount.
  mount.folder_ = folder.string();
  return mount;
}

TestMount TestMount::ReadOnly(const fs::path& folder) {
  TestMount mount;
  if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    mount.error_ = "cannot bind-mount here (" + std::string(std::strerror(errno)) + ")";
    return mount;
  }
  // Recorded before the second mount call, so the bind mount is still detached if making it
  // read-only fails.
  mount.folder_ = folder.string();
  // A bind mount takes the read-only flag only when mounted again.
  if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
    mount.error_ = "cannot make a bind mount read-only (" + std::string(std::strerror(errno)) + ")";
  }
  return mount;
}

// The exchange leaves the source's folder_ empty, so only the new owner unmounts.
TestMount::TestMount(TestMount&& other) noexcept
    : folder_(std::exchange(other.folder_, {})), error_(std::move(other.error_)) {}

TestMount::~TestMount() {
  // MNT_DETACH takes the mount out of the tree even while a file on it is open.
  if (!folder_.empty()) umount2(folder_.c_str(), MNT_DETACH);
}

std::string MakeDevice(const fs::path& path, Device device) {
  // The numbers Linux gives its memory devices.
  const unsigned minor = device == Device::kNull ? 3 : device == Device::kFull ? 7 : 5;
  // The process's umask still applies to the mode: 022 turns 0666 into 0644.
  if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0) {
    return "cannot make a device node here (" + std::string(std::strerror(errno)) + ")";
  }
  return {};
}

std::string MakeFifo(const fs::path& path) {
  if (mkfifo(path.c_str(), 0666) != 0)
    return "cannot make a FIFO here (" + std::string(std::strerror(errno)) + ")";
  return {};
}

// A file that can't be opened gives an empty string, the same as an empty file.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string FolderListing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory iterator promises no order; sorting makes the listing comparable, as in "a b" for
  // files b and a.
  std::sort(names.begin(), names.end());
  std::string listing;
  for (const std::string& name : names) listing += (listing.empty() ? "" : " ") + name;
  return listing;
}

}  // namespace test_support
