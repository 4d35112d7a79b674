/*
 * Converts picture libraries between bytes and records, and describes which palette entries a
 * record uses. A library is a run of records with no count or index: each has a fixed header with
 * tag, size, version and palette, followed by its pixels, so the next record is found only by
 * measuring the one before. ReadLibraryFile and WriteLibraryFile add file access around
 * ParseLibrary and SerializeLibrary. Both directions apply the same limits on record count, pixels
 * and palette values.
 */
#include "tools/zwermgfx/gfx_library.h"

#include <algorithm>

#include "host/files/input_file.h"

namespace zwermgfx {
namespace {

// Low byte first: 40 01 in hex gives 320. The caller must make sure that at + 1 is inside the
// vector, as ParseLibrary does with its header check.
uint16_t ReadLe16(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

void AppendLe16(std::vector<uint8_t>& bytes, uint16_t value) {
  bytes.push_back(static_cast<uint8_t>(value & 0xFF));
  bytes.push_back(static_cast<uint8_t>(value >> 8));
}

std::string PaletteProblem(const std::array<uint8_t, kPicturePaletteBytes>& palette) {
  for (size_t i = 0; i < palette.size(); ++i) {
    if (palette[i] > kLargestDacValue) {
      // The palette is a flat list with three values per entry, so a bad value at index 7 belongs
      // to entry 2. Only the first one is reported.
      return "palette entry " + std::to_string(i / 3) + " holds " + std::to_string(palette[i]) +
             ", above the DAC's 63";
    }
  }
  return {};
}

GfxResult Fail(GfxError error, std::string message) { return GfxResult{error, std::move(message)}; }

}  // namespace

// Returns empty text when the record fits. There is no lower bound, so a record of 0 pixels
// passes, while 256x256 is 65536 pixels and cannot fit.
std::string RecordLimitProblem(const GfxRecord& record) {
  if (record.PixelCount() > kMostPicturePixels) {
    return std::to_string(record.width) + "x" + std::to_string(record.height) + " is " +
           std::to_string(record.PixelCount()) + " pixels; a record holds at most " +
           std::to_string(kMostPicturePixels) + " (Width x Height + " + std::to_string(kPictureSlackBytes) +
           " must fit in 16 bits)";
  }
  return {};
}

// Each record is checked just before it is appended, so after a failure bytes may hold the earlier
// records and must not be used.
GfxResult SerializeLibrary(const std::vector<GfxRecord>& records, std::vector<uint8_t>& bytes) {
  if (records.empty()) return Fail(GfxError::kBeyondLimits, "a library holds at least one record");
  if (records.size() > kMostPictureRecords) {
    return Fail(GfxError::kBeyondLimits, std::to_string(records.size()) +
                                             " records given; a library holds at most " +
                                             std::to_string(kMostPictureRecords));
  }
  bytes.clear();
  for (size_t n = 0; n < records.size(); ++n) {
    const GfxRecord& record = records[n];
    const std::string where = "record " + std::to_string(n + 1) + ": ";
    if (std::string problem = RecordLimitProblem(record); !problem.empty()) {
      return Fail(GfxError::kBeyondLimits, where + problem);
    }
    // A reader finds the next record from width and height alone, so a wrong number of pixel bytes
    // would shift every record after this one.
    if (record.pixels.size() != record.PixelCount()) {
      return Fail(GfxError::kCorrupt, where + "holds " + std::to_string(record.pixels.size()) +
                                          " pixel bytes for " + std::to_string(record.PixelCount()) +
                                          " pixels");
    }
    if (std::string problem = PaletteProblem(record.palette); !problem.empty()) {
      return Fail(GfxError::kCorrupt, where + problem);
    }
    // Field order must match the offsets ParseLibrary reads from. The writer's own tag and version
    // are stored, not those the record was read with.
    bytes.insert(bytes.end(), kPictureWriterTag.begin(), kPictureWriterTag.end());
    AppendLe16(bytes, record.width);
    AppendLe16(bytes, record.height);
    AppendLe16(bytes, kPictureWriterVersion);
    bytes.insert(bytes.end(), record.palette.begin(), record.palette.end());
    bytes.insert(bytes.end(), record.pixels.begin(), record.pixels.end());
  }
  return {};
}

// After a failure, records holds those parsed before the bad one, so callers check the result
// first.
GfxResult ParseLibrary(const std::vector<uint8_t>& bytes, std::vector<GfxRecord>& records) {
  records.clear();
  // Without this, the loop would not run and an empty file would pass as a valid library.
  if (bytes.empty()) return Fail(GfxError::kCorrupt, "the library is empty");
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t number = records.size() + 1;
    const std::string where = "record " + std::to_string(number) + " at byte " + std::to_string(start) + ": ";
    if (number > kMostPictureRecords) {
      return Fail(GfxError::kBeyondLimits,
                  where + "a library holds at most " + std::to_string(kMostPictureRecords) + " records");
    }
    // The loop keeps start below the size, so the subtraction cannot wrap. Once this passes, the
    // header reads below stay inside the buffer.
    if (bytes.size() - start < kPictureRecordHeaderBytes) {
      return Fail(GfxError::kCorrupt, where + "the file ends inside the record's header (" +
                                          std::to_string(bytes.size() - start) + " of " +
                                          std::to_string(kPictureRecordHeaderBytes) + " bytes)");
    }
    GfxRecord record;
    std::copy_n(bytes.begin() + start, record.tag.size(), record.tag.begin());
    record.width = ReadLe16(bytes, start + kPictureSizeOffset);
    record.height = ReadLe16(bytes, start + kPictureSizeOffset + 2);
    record.version = ReadLe16(bytes, start + kPictureVersionOffset);
    if (std::string problem = RecordLimitProblem(record); !problem.empty()) {
      return Fail(GfxError::kBeyondLimits, where + problem);
    }
    std::copy_n(bytes.begin() + start + kPicturePaletteOffset, kPicturePaletteBytes, record.palette.begin());
    if (std::string problem = PaletteProblem(record.palette); !problem.empty()) {
      return Fail(GfxError::kCorrupt, where + problem);
    }
    const size_t pixel_start = start + kPictureRecordHeaderBytes;
    // pixel_start may equal the size when the file ends right after a header; then only a record
    // of 0 pixels passes.
    if (bytes.size() - pixel_start < record.PixelCount()) {
      return Fail(GfxError::kCorrupt, where + "the file ends inside the pixels of " +
                                          std::to_string(record.width) + "x" + std::to_string(record.height) +
                                          " (" + std::to_string(bytes.size() - pixel_start) + " of " +
                                          std::to_string(record.PixelCount()) + " bytes)");
    }
    record.pixels.assign(bytes.begin() + pixel_start, bytes.begin() + pixel_start + record.PixelCount());
    records.push_back(std::move(record));
    // The record has been moved from, so its size is taken from the stored copy. The header alone
    // moves start forward, so even empty records cannot keep the loop running.
    start = pixel_start + records.back().PixelCount();
  }
  return {};
}

GfxResult ReadLibraryFile(const std::string& path, std::vector<GfxRecord>& records) {
  records.clear();
  std::vector<uint8_t> bytes;
  if (std::string error = host::ReadInputFile(path, {"picture library", kLargestPictureLibraryBytes}, &bytes);
      !error.empty()) {
    return Fail(GfxError::kUnreadable, error);
  }
  GfxResult result = ParseLibrary(bytes, records);
  // Parse messages know only the record and byte position, so the path is added here. Read errors
  // are passed on above as they came.
  if (!result.ok()) result.message = path + ": " + result.message;
  return result;
}

// The caller must have opened the file. Everything is serialized in memory first, so a refused
// record means nothing is written, and Commit comes only after a complete write.
GfxResult WriteLibraryFile(host::OutputFile& file, const std::vector<GfxRecord>& records) {
  std::vector<uint8_t> bytes;
  GfxResult result = SerializeLibrary(records, bytes);
  if (!result.ok()) {
    result.message = file.Path() + ": " + result.message;
    return result;
  }
  if (std::string error = file.Write(bytes.data(), bytes.size()); !error.empty()) {
    return Fail(GfxError::kWriteFailed, error);
  }
  if (std::string error = file.Commit(); !error.empty()) return Fail(GfxError::kWriteFailed, error);
  return {};
}

std::bitset<256> UsedEntries(const GfxRecord& record) {
  std::bitset<256> used;
  for (uint8_t v : record.pixels) used.set(v);
  return used;
}

// Joins neighbouring entries into runs: 0, 1, 2 and 5 give "0-2,5". The loop header has no step
// because each branch advances i itself.
std::string FormatRanges(const std::bitset<256>& entries) {
  std::string text;
  for (int i = 0; i < 256;) {
    if (!entries.test(i)) {
      ++i;
      continue;
    }
    // The bound is tested first because test throws for 256; a run that reaches 255 ends there.
    int last = i;
    while (last + 1 < 256 && entries.test(last + 1)) ++last;
    if (!text.empty()) text += ',';
    text += std::to_string(i);
    if (last > i) text += '-' + std::to_string(last);
    i = last + 1;
  }
  return text.empty() ? "none" : text;
}

}  // namespace zwermgfx
