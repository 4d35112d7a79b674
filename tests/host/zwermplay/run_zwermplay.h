/*
 * Turns score text into a module file and calls the program's entry function directly, catching
 * its output in temporary files. A test usually passes the path from WriteModule to RunWith and
 * checks the returned code and texts.
 */
#pragma once
// Runs zwermplay in-process on modules made from a score.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/zwermplay/zwermplay.h"
#include "tests/support/program_run.h"
#include "tests/support/test_files.h"
#include "tools/composer/composer.h"

namespace zwermplay_test {

struct RunOutput {
  int code;
  std::string out;
  std::string err;
};

using test_support::ReadStream;
using test_support::WriteBytes;

inline RunOutput RunWith(std::vector<std::string> args) {
  args.insert(args.begin(), "zwermplay");
  std::vector<const char*> argv;
  // The pointers borrow from args, so the program name has to be inserted before this loop: a
  // later insertion could move the strings and leave them dangling.
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const int code = zwermplay::RunZwermplay(static_cast<int>(argv.size()), argv.data(), out, err);
  // Both streams are read before they are closed, since a tmpfile is deleted on closing.
  RunOutput run{code, ReadStream(out), ReadStream(err)};
  std::fclose(out);
  std::fclose(err);
  return run;
}

inline std::vector<uint8_t> Compile(const std::string& score) {
  composer::CompileResult result = composer::CompileScore(score, "test.score");
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
  // function must return one; a score that fails to compile marks the test failed, but the caller
  // still carries on.
  EXPECT_TRUE(result.ok()) << result.error;
  return result.module;
}

// Compiles the score into dir/name and returns the path.
inline std::string WriteModule(const std::filesystem::path& dir, const std::string& name,
                               const std::string& score) {
  const std::filesystem::path path = dir / name;
  WriteBytes(path, Compile(score));
  return path.string();
}

}  // namespace zwermplay_test
