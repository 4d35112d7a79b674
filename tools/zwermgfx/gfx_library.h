#pragma once
// Picture libraries (.gfx, laid out in gfx/picture_format.h) as the tools
// see them: records read, checked and written whole. Readers ignore the tag
// and version bytes exactly as the demo does, so libraries from other writers
// read the same way.

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gfx/picture_format.h"
#include "host/files/output_file.h"

namespace zwermgfx {

struct GfxRecord {
  uint16_t width = 0;
  uint16_t height = 0;
  std::array<uint8_t, kPicturePaletteBytes> palette{};  // 6-bit values
  std::vector<uint8_t> pixels;                          // width x height bytes
  // What was found at offsets 0..3 and 8..9; a writer stores its own tag and version.
  std::array<uint8_t, 4> tag = kPictureWriterTag;
  uint16_t version = kPictureWriterVersion;

  uint32_t PixelCount() const { return static_cast<uint32_t>(width) * height; }
  // Bytes the demo reserves for this picture on its heap.
  uint32_t BlockBytes() const { return PixelCount() + kPictureSlackBytes; }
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

// Builds the library bytes; refuses more than kMostPictureRecords records, records
// beyond the pixel limit and palettes with values above 63. Every record is
// written with the writer tag and version, whatever it was read with.
GfxResult SerializeLibrary(const std::vector<GfxRecord>& records, std::vector<uint8_t>& bytes);

// Reads library bytes the way the demo's loader walks them, but refuses what
// the loader would misread: an empty file, a record cut short, more than
// kMostPictureRecords records, a record beyond the pixel limit, a palette value above 63.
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
