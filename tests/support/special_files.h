#pragma once
// Special files a test makes for itself in its own folder, so that no test
// touches the machine's own devices or file systems: a private device node,
// a FIFO, a small tmpfs that fills up, a read-only bind mount. Nodes and
// mounts need root; a helper that cannot make one says why, and the test
// skips with that reason.

#include <cstdint>
#include <filesystem>
#include <string>

namespace test_support {

// A mount on a folder of the test's own, undone when the object goes.
class TestMount {
 public:
  // A tmpfs of size_bytes on folder (made if missing): writing more fails with ENOSPC.
  static TestMount SmallTmpfs(const std::filesystem::path& folder, uint64_t size_bytes);
  // folder (made if missing) bound onto itself read-only: making a file
  // there fails with EROFS, even for root.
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

}  // namespace test_support
