#pragma once
// A program's input files: only regular files, and never more of one than
// its format can hold. A directory, a FIFO or a device gives a one-line error
// instead of an exception, a hang in open() or an endless read.

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// One kind of input: its name in messages and the most bytes its format allows.
struct InputKind {
  const char* name;  // "module", "picture library"
  uint64_t max_bytes;
};

// Reads the whole of path into *bytes. Returns a one-line error that names
// the path, empty on success.
std::string ReadInputFile(const std::string& path, const InputKind& kind, std::vector<uint8_t>* bytes);

// What a file of this mode is when it is not a regular file ("a directory",
// "a FIFO", "a device"); empty for a regular file.
std::string NotAFileKind(unsigned mode);

}  // namespace host
