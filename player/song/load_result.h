#pragma once
// The outcome of a module load.

#include <cstdint>

// Also kept in LoadError.
enum class LoadResult : uint16_t {
  kLoaded = 0,
  kOpenFailed = 1,       // the file did not open, or the seek to the module's offset failed
  kHeaderTruncated = 2,  // the source ends inside the module's header
  kOutOfMemory = 3,      // no room for the pattern store or the transfer buffer
};
