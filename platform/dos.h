#pragma once
// The DOS services the program uses: files, the program segment prefix and its
// environment block, memory, a millisecond delay, console output and program
// end.
//
// Files are opened relative to the machine's current directory (the host's,
// unless the profile owner sets another). Results carry DOS error codes.
// Memory: heap blocks and DOS paragraph blocks come from one budget, the free
// conventional memory; every block is charged in whole 16-byte paragraphs and
// is zero-filled, so a run never depends on what memory held before.

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace platform {

class Machine;
class Console;

enum DosError : uint16_t {
  kDosOk = 0,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosInvalidHandle = 6,
};

// The environment block and the prefix live at fixed segments of the stand-in's
// conventional memory.
inline constexpr uint16_t kPspSegment = 0x0800;
inline constexpr uint16_t kEnvironmentSegment = 0x0900;
inline constexpr uint32_t kEnvironmentBlockBytes = 32 * 1024;
inline constexpr uint16_t kPspEnvironmentWordOffset = 0x2C;

// Thrown by Exit and caught by the host's entry, which returns the code.
struct ProgramExit {
  int code;
};

class Dos {
 public:
  Dos(Machine& machine, Console& console, uint32_t heap_budget_bytes);
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  // --- files (interrupt 21h functions 3Dh, 42h, 3Fh, 3Eh) ---
  struct OpenResult {
    uint16_t handle;
    uint16_t error;  // kDosOk when opened
  };
  void SetCurrentDirectory(std::string directory) { directory_ = std::move(directory); }
  OpenResult Open(std::string_view name);
  // Moves to offset bytes from the start; the position may lie past the end.
  uint16_t SeekSet(uint16_t handle, uint32_t offset);
  // Reads up to count bytes at the position; *got receives how many arrived.
  uint16_t Read(uint16_t handle, void* buffer, uint32_t count, uint32_t* got);
  // True when the position is at or past the end of the file.
  bool AtEnd(uint16_t handle);
  uint16_t Close(uint16_t handle);

  // --- program segment prefix and environment (function 62h) ---
  // Builds the environment block from NAME=value entries, in order; entries
  // that no longer fit the block are left out.
  void SetEnvironment(const std::vector<std::string>& entries);
  uint16_t ProgramSegmentPrefix() const { return kPspSegment; }
  // A byte of conventional memory; only the prefix and the environment block
  // are mapped, everything else reads 0.
  uint8_t PeekByte(uint16_t segment, uint16_t offset) const;
  uint16_t PeekWord(uint16_t segment, uint16_t offset) const;

  // --- memory (the heap, and functions 48h and 49h) ---
  void* Reserve(uint32_t bytes);  // nullptr when the budget cannot supply it
  void Release(void* block);      // nullptr and unknown blocks are ignored
  uint32_t HeapFree() const { return budget_ - used_; }
  uint32_t HeapUsed() const { return used_; }

  // --- time and console ---
  void Delay(uint32_t milliseconds);
  void Write(std::string_view cp437);
  void ReportError(std::string_view text);
  [[noreturn]] void Exit(int code);

 private:
  struct OpenFile {
    std::FILE* file = nullptr;
    uint32_t position = 0;
    uint32_t size = 0;
  };
  OpenFile* FileFor(uint16_t handle);

  Machine& machine_;
  Console& console_;
  std::string directory_;
  std::vector<OpenFile> files_;  // index = handle - kFirstHandle
  std::vector<uint8_t> psp_;
  std::vector<uint8_t> environment_;
  uint32_t budget_;
  uint32_t used_ = 0;
  std::map<void*, std::pair<std::unique_ptr<uint8_t[]>, uint32_t>> blocks_;  // block, charged bytes
};

}  // namespace platform
