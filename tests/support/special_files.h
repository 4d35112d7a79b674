#pragma once
// Special files a test makes for itself in its own scratch folder, so that
// no test touches the machine's own devices or file systems: a private
// device node, a FIFO, a small tmpfs that fills up, a read-only bind mount.
// Nodes and mounts need root; a helper that cannot make one says why, and
// the test skips with that reason.

#include <cstdint>
#include <filesystem>
#include <string>

namespace test_support {

// A fresh folder for one test, named after it, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A mount on a folder of the test's own, undone when the object goes.
class TestMount {
 public:
  // A tmpfs of size_bytes on folder (made if missing): writing more fails with ENOSPC.
  static TestMount SmallTmpfs(const std::filesystem::path& folder, uint64_t size_bytes);
  // folder bound onto itself read-only: creating a file there fails with
  // EROFS, even for root.
  static TestMount ReadOnly(const std::filesystem::path& folder);

  TestMount(TestMount&& other) noexcept;
  TestMount& operator=(TestMount&&) = delete;
  ~TestMount();
  // Empty when mounted, otherwise why not.
  const std::string& error() const { return error_; }

 private:
  TestMount() = default;
  std::string folder_;  // empty when nothing is mounted
  std::string error_;
};

enum class Device { kNull, kFull, kZero };

// Makes a character device node of that kind at path; returns why it could not, empty when made.
std::string MakeDevice(const std::filesystem::path& path, Device device);
// Makes a FIFO at path; returns why it could not, empty when made.
std::string MakeFifo(const std::filesystem::path& path);

std::string ReadText(const std::filesystem::path& path);
void WriteText(const std::filesystem::path& path, const std::string& text);
// The names in folder, sorted (to see that no temporary was left behind).
std::string FolderListing(const std::filesystem::path& folder);

}  // namespace test_support
