/*
 * Creates a uniquely named folder under the system's temporary directory and deletes it with the
 * object.
 */
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <stdexcept>
#include <system_error>

namespace test_support {

TestFolder::TestFolder() {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = "zv_";
  // Outside a running test there is no test info, and the name is just the prefix and the random
  // part.
  if (test != nullptr) name += std::string(test->test_suite_name()) + "." + test->name() + ".";
  // Parameterised tests name themselves with slashes.
  for (char& c : name) c = c == '/' ? '_' : c;
  std::string pattern = (std::filesystem::temp_directory_path() / (name + "XXXXXX")).string();
  // mkdtemp replaces the X's in place, so pattern then holds the real path.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder like " + pattern);
  path_ = pattern;
}

TestFolder::~TestFolder() {
  // With an error code remove_all reports failure without throwing a filesystem error from the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace test_support
