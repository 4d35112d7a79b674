/*
 * Serves the program's DOS calls from host files, two in-memory images and a budgeted heap. A
 * handle is a slot index plus 5; FileFor checks it for seeking, reading, the end test and closing.
 * Each open file carries its own position, which Read applies to the host stream just before
 * reading. Heap blocks are keyed by address together with their charge, so Release gives back
 * exactly what Reserve took.
 */
#include "platform/dos.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/console.h"
#include "platform/machine.h"

namespace platform {
namespace {
constexpr uint16_t kFirstHandle = 5;  // 0..4 are the standard devices
constexpr uint32_t kParagraphBytes = 16;
constexpr uint32_t kMaxOpenFiles = 15;

uint16_t ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return kDosFileNotFound;
    case ENOTDIR:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    default:
      return kDosAccessDenied;
  }
}
}  // namespace

Dos::Dos(Machine& machine, Console& console, uint32_t heap_budget_bytes)
    : machine_(machine),
      console_(console),
      psp_(256, 0),
      environment_(kEnvironmentBlockBytes, 0),
      budget_(heap_budget_bytes) {
  // INT 20h at the start of the prefix, as DOS writes it; the environment's segment at 2Ch.
  psp_[0] = 0xCD;
  psp_[1] = 0x20;
  // Low byte first: segment 0x0900 is stored as 00 09, the order in which PeekWord puts it
  // together.
  psp_[kPspEnvironmentWordOffset] = static_cast<uint8_t>(kEnvironmentSegment & 0xFF);
  psp_[kPspEnvironmentWordOffset + 1] = static_cast<uint8_t>(kEnvironmentSegment >> 8);
}

Dos::~Dos() {
  for (OpenFile& f : files_) {
    if (f.file != nullptr) std::fclose(f.file);
  }
}

Dos::OpenResult Dos::Open(std::string_view name) {
  std::string path(name);
  // An absolute or empty name stays as it is; stat then fails on the empty one.
  if (!directory_.empty() && !path.empty() && path.front() != '/') path = directory_ + "/" + path;
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return {0, ErrorFromErrno(errno)};
  if (!S_ISREG(info.st_mode)) return {0, kDosAccessDenied};
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return {0, ErrorFromErrno(errno)};
  // The size is taken once, at opening, so Read and AtEnd do not notice later growth of the host
  // file.
  const uint32_t size = info.st_size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(info.st_size);
  // The lowest free slot is reused: with 5, 6 and 7 open, closing 6 makes the next open return 6.
  size_t slot = 0;
  while (slot < files_.size() && files_[slot].file != nullptr) ++slot;
  if (slot == files_.size()) {
    if (files_.size() >= kMaxOpenFiles) {
      std::fclose(file);
      return {0, kDosTooManyOpenFiles};
    }
    files_.emplace_back();
  }
  files_[slot] = OpenFile{file, 0, size};
  return {static_cast<uint16_t>(kFirstHandle + slot), kDosOk};
}

Dos::OpenFile* Dos::FileFor(uint16_t handle) {
  if (handle < kFirstHandle || static_cast<size_t>(handle - kFirstHandle) >= files_.size()) return nullptr;
  OpenFile* f = &files_[handle - kFirstHandle];
  return f->file != nullptr ? f : nullptr;
}

uint16_t Dos::SeekSet(uint16_t handle, uint32_t offset) {
  OpenFile* f = FileFor(handle);
  if (f == nullptr) return kDosInvalidHandle;
  f->position = offset;
  return kDosOk;
}

uint16_t Dos::Read(uint16_t handle, void* buffer, uint32_t count, uint32_t* got) {
  *got = 0;
  OpenFile* f = FileFor(handle);
  if (f == nullptr) return kDosInvalidHandle;
  if (f->position >= f->size || count == 0) return kDosOk;
  // The test above keeps this subtraction from wrapping. At position 90 of 100 bytes, a request
  // for 20 becomes 10.
  const uint32_t wanted = std::min(count, f->size - f->position);
  // SeekSet only records the position, so the host stream has to be moved here before every read.
  if (std::fseek(f->file, static_cast<long>(f->position), SEEK_SET) != 0) return kDosAccessDenied;
  const size_t n = std::fread(buffer, 1, wanted, f->file);
  f->position += static_cast<uint32_t>(n);
  *got = static_cast<uint32_t>(n);
  return kDosOk;
}

bool Dos::AtEnd(uint16_t handle) {
  OpenFile* f = FileFor(handle);
  return f == nullptr || f->position >= f->size;
}

uint16_t Dos::Close(uint16_t handle) {
  OpenFile* f = FileFor(handle);
  if (f == nullptr) return kDosInvalidHandle;
  // The slot is emptied but not erased, since erasing would shift the handles of later files.
  std::fclose(f->file);
  *f = OpenFile{};
  return kDosOk;
}

void Dos::SetEnvironment(const std::vector<std::string>& entries) {
  std::fill(environment_.begin(), environment_.end(), 0);
  size_t at = 0;
  // Room must stay for the block's closing 0.
  for (const std::string& entry : entries) {
    if (entry.find('\0') != std::string::npos) continue;
    // The 2 covers the entry's own 0 and the block's closing 0. An entry that is too long is
    // passed over, and a shorter one after it may still fit.
    if (at + entry.size() + 2 > environment_.size()) continue;
    std::memcpy(&environment_[at], entry.data(), entry.size());
    at += entry.size() + 1;
  }
}

uint8_t Dos::PeekByte(uint16_t segment, uint16_t offset) const {
  // Real-mode addressing: 0800:002C is 0x8000 + 0x2C = 0x802C, inside the prefix.
  const uint32_t linear = segment * 16u + offset;
  const uint32_t psp_base = kPspSegment * 16u;
  const uint32_t env_base = kEnvironmentSegment * 16u;
  if (linear >= psp_base && linear < psp_base + psp_.size()) return psp_[linear - psp_base];
  if (linear >= env_base && linear < env_base + environment_.size()) return environment_[linear - env_base];
  return 0;
}

uint16_t Dos::PeekWord(uint16_t segment, uint16_t offset) const {
  return static_cast<uint16_t>(PeekByte(segment, offset) |
                               (PeekByte(segment, static_cast<uint16_t>(offset + 1)) << 8));
}

void* Dos::Reserve(uint32_t bytes) {
  // Rounds up to whole paragraphs, 17 bytes to 32, in 64 bits because a count near the 32-bit
  // limit would wrap. Zero bytes cost nothing, yet one byte is allocated so that the block has an
  // address of its own as key.
  const uint64_t charged =
      (static_cast<uint64_t>(bytes) + kParagraphBytes - 1) / kParagraphBytes * kParagraphBytes;
  // used_ never exceeds budget_, so the difference cannot wrap.
  if (charged > budget_ - used_) return nullptr;
  auto block = std::make_unique<uint8_t[]>(std::max<uint64_t>(charged, 1));  // zero-filled
  void* address = block.get();
  blocks_.emplace(address, std::make_pair(std::move(block), static_cast<uint32_t>(charged)));
  used_ += static_cast<uint32_t>(charged);
  return address;
}

void Dos::Release(void* block) {
  const auto it = blocks_.find(block);
  if (it == blocks_.end()) return;
  used_ -= it->second.second;
  blocks_.erase(it);
}

void Dos::Delay(uint32_t milliseconds) {
  machine_.Wait(static_cast<Picoseconds>(milliseconds) * kPicosecondsPerMillisecond);
}

void Dos::Write(std::string_view cp437) { console_.Write(cp437); }

void Dos::ReportError(std::string_view text) { console_.ReportError(text); }

void Dos::Exit(int code) { throw ProgramExit{code}; }

}  // namespace platform
