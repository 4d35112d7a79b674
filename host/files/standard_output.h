#pragma once
// What a program prints on standard output (a report, a listing, --help) is
// an output like its files: a full disk or device must not cut it short
// unsaid. The program writes through this stream, which keeps the reason of
// the first write that failed (stdio forgets it by the next flush).

#include <cstdio>
#include <memory>
#include <ostream>

namespace host {

class StandardOutput {
 public:
  StandardOutput();
  ~StandardOutput();
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;

  // The stream over descriptor 1, for stdio and for C++ streams.
  std::FILE* File() const { return file_; }
  std::ostream& Stream() { return *stream_; }

  // Flushes it and returns the exit code to end with: `code` when
  // everything arrived; 141 when its reader went away (a closed pipe, the
  // stop a pipeline expects, said by nothing); otherwise `failed_code` (when
  // `code` is 0) after one line on standard error, "PROGRAM: cannot write
  // the standard output: No space left on device".
  int Finish(const char* program, int code, int failed_code);

 private:
  static ssize_t WriteOut(void* self, const char* data, size_t size);

  std::FILE* file_ = nullptr;
  std::unique_ptr<std::streambuf> buffer_;
  std::unique_ptr<std::ostream> stream_;
  int error_ = 0;  // of the first write that failed
};

}  // namespace host
