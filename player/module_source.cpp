#include "player/module_source.h"

#include <algorithm>
#include <cstring>

#include "platform/pc.h"

namespace {

enum class SourceKind : uint8_t { kFile, kMemory };

struct ModuleSource {
  SourceKind kind = SourceKind::kFile;
  const char* file_name = nullptr;
  uint32_t base_offset = 0;
  uint16_t handle = 0;
  const uint8_t* address = nullptr;
  uint32_t size = 0;
  // Bytes from the module's first byte; 64 bits so that no skip can wrap it
  // back into the file.
  uint64_t position = 0;
  // Set when a seek failed: nothing more can be read from the right place.
  bool exhausted = false;
};

ModuleSource Source;

constexpr uint64_t kLargestFileOffset = UINT32_MAX;

bool SeekFile() {
  const uint64_t offset = Source.base_offset + Source.position;
  if (offset > kLargestFileOffset || pc::DosSeek(Source.handle, static_cast<uint32_t>(offset)) != 0) {
    Source.exhausted = true;
    return false;
  }
  return true;
}

}  // namespace

void SelectFileSource(const char* file_name, uint32_t base_offset) {
  Source = ModuleSource{};
  Source.kind = SourceKind::kFile;
  Source.file_name = file_name;
  Source.base_offset = base_offset;
}

void SelectMemorySource(const uint8_t* address, uint32_t size) {
  Source = ModuleSource{};
  Source.kind = SourceKind::kMemory;
  Source.address = address;
  Source.size = address != nullptr ? size : 0;
}

bool SourceOpen() {
  Source.position = 0;
  Source.exhausted = false;
  if (Source.kind == SourceKind::kMemory) return true;
  if (pc::DosOpen(Source.file_name, &Source.handle) != 0) return false;
  if (pc::DosSeek(Source.handle, Source.base_offset) != 0) {
    pc::DosClose(Source.handle);
    return false;
  }
  return true;
}

uint32_t SourceRead(void* buffer, uint32_t count) {
  uint8_t* bytes = static_cast<uint8_t*>(buffer);
  uint32_t got = 0;
  if (Source.kind == SourceKind::kMemory) {
    if (Source.position < Source.size) {
      got = static_cast<uint32_t>(std::min<uint64_t>(count, Source.size - Source.position));
      std::memcpy(bytes, Source.address + Source.position, got);
    }
  } else if (!Source.exhausted && Source.base_offset + Source.position <= kLargestFileOffset) {
    if (pc::DosRead(Source.handle, bytes, count, &got) != 0) got = 0;
    got = std::min(got, count);
  }
  std::memset(bytes + got, 0, count - got);
  Source.position += count;
  // A short read leaves the file's position at its end, which is where the
  // next read would find nothing anyway.
  return got;
}

void SourceSkip(uint32_t count) {
  if (count == 0) return;
  Source.position += count;
  if (Source.kind == SourceKind::kFile && !Source.exhausted) SeekFile();
}

bool SourceRewind() {
  Source.position = 0;
  Source.exhausted = false;
  if (Source.kind == SourceKind::kMemory) return true;
  return SeekFile();
}

void SourceClose() {
  if (Source.kind == SourceKind::kFile) pc::DosClose(Source.handle);
}

void ResetModuleSource() { Source = ModuleSource{}; }
