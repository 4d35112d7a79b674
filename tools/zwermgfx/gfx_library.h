#pragma once
// The picture library format (.gfx) as the tools see it: a plain sequence of
// records, each 778 + Width x Height bytes:
//   0..3   writer tag "ZVGF" (the demo never reads it)
//   4..5   Width, little-endian
//   6..7   Height, little-endian
//   8..9   writer format version, little-endian, kWriterVersion (never read by the demo)
//   10..777 palette: 256 x (red, green, blue), 6-bit DAC values 0..63
//   778..  pixels, row-major from the top-left, one byte each
// Readers ignore the tag and version bytes exactly as the demo does, so
// libraries from other writers read the same way.

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/files/output_file.h"

namespace zwermgfx {

inline constexpr uint32_t kRecordHeaderBytes = 778;
inline constexpr uint32_t kPaletteOffset = 10;
// The demo reserves Width x Height + 10 bytes with a 16-bit size.
inline constexpr uint32_t kBlockSlackBytes = 10;
inline constexpr uint32_t kMaxPixelsPerRecord = 65535 - kBlockSlackBytes;
// The demo's picture table has 64 slots and never fills slot 0.
inline constexpr size_t kMaxRecords = 63;
inline constexpr std::array<uint8_t, 4> kWriterTag = {'Z', 'V', 'G', 'F'};
inline constexpr uint16_t kWriterVersion = 1;
inline constexpr uint8_t kMaxDacValue = 63;
// The largest library the format allows: kMaxRecords records of the most pixels.
inline constexpr uint64_t kMaxLibraryBytes = kMaxRecords * (kRecordHeaderBytes + kMaxPixelsPerRecord);

struct GfxRecord {
  uint16_t width = 0;
  uint16_t height = 0;
  std::array<uint8_t, 768> palette{};  // 6-bit values
  std::vector<uint8_t> pixels;         // width x height bytes
  // What was found at offsets 0..3 and 8..9; a writer stores the tag and kWriterVersion.
  std::array<uint8_t, 4> tag = kWriterTag;
  uint16_t version = kWriterVersion;

  uint32_t PixelCount() const { return static_cast<uint32_t>(width) * height; }
  // Bytes the demo reserves for this picture on its heap.
  uint32_t BlockBytes() const { return PixelCount() + kBlockSlackBytes; }
};

// kUnreadable: the file is missing, not a regular file, too large or fails to read.
enum class GfxError { kNone, kCorrupt, kBeyondLimits, kUnreadable, kWriteFailed };

struct GfxResult {
  GfxError error = GfxError::kNone;
  std::string message;  // one line, empty on success
  bool ok() const { return error == GfxError::kNone; }
};

// Why a record cannot be stored in a library (empty when it can).
std::string RecordLimitProblem(const GfxRecord& record);

// Builds the library bytes; refuses more than kMaxRecords records, records
// beyond the pixel limit and palettes with values above 63. Every record is
// written with the writer tag and version, whatever it was read with.
GfxResult SerializeLibrary(const std::vector<GfxRecord>& records, std::vector<uint8_t>& bytes);

// Reads library bytes the way the demo's loader walks them, but refuses what
// the loader would misread: an empty file, a record cut short, more than
// kMaxRecords records, a record beyond the pixel limit, a palette value above 63.
GfxResult ParseLibrary(const std::vector<uint8_t>& bytes, std::vector<GfxRecord>& records);

// Messages name the path.
GfxResult ReadLibraryFile(const std::string& path, std::vector<GfxRecord>& records);
// Writes the library as the whole of an output opened before.
GfxResult WriteLibraryFile(host::OutputFile& file, const std::vector<GfxRecord>& records);

// Which palette entries the record's pixels use.
std::bitset<256> UsedEntries(const GfxRecord& record);
// "0-15,20,24-143": the set entries as ascending ranges; "none" when empty.
std::string FormatRanges(const std::bitset<256>& entries);

}  // namespace zwermgfx
