#pragma once
// A fresh, empty folder for one test (named after it, unique to this run of
// the tests), removed with everything in it when the test is done.

#include <filesystem>
#include <string>

namespace test_support {

class TestFolder {
 public:
  TestFolder();
  ~TestFolder();
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Where a test passes the folder on, it is the folder's path.
  operator const std::filesystem::path&() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace test_support
