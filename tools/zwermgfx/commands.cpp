#include "tools/zwermgfx/commands.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "tools/zwermgfx/gfx_library.h"
#include "tools/zwermgfx/options.h"
#include "tools/zwermgfx/png_io.h"
#include "tools/zwermgfx/quantize.h"

namespace zwermgfx {
namespace {

namespace fs = std::filesystem;

// The most a library can hold; a larger file is not one, and is not read.
constexpr uintmax_t kLargestLibraryBytes = kMaxRecords * uintmax_t{kRecordHeaderBytes + kMaxPixelsPerRecord};

int ExitFor(const GfxResult& result) {
  return result.error == GfxError::kBeyondLimits ? kExitLimits : kExitError;
}

// One PNG as a record: indexed pictures keep palette and indices, others are
// reduced to 256 colours; the palette becomes 6-bit DAC values.
int PictureFromPng(const std::string& path, GfxRecord& record, std::ostream& err) {
  PngImage image;
  std::string error;
  const PngStatus status = ReadPng(path, kMaxPixelsPerRecord, image, error);
  if (status == PngStatus::kTooLarge) {
    err << "zwermgfx: " << path << ": " << image.width << "x" << image.height << " is "
        << static_cast<uint64_t>(image.width) * image.height << " pixels; a record holds at most "
        << kMaxPixelsPerRecord << " (Width x Height + 10 must fit in 16 bits)\n";
    return kExitLimits;
  }
  if (status != PngStatus::kOk) {
    err << "zwermgfx: " << error << "\n";
    return kExitError;
  }
  record = GfxRecord{};
  record.width = static_cast<uint16_t>(image.width);
  record.height = static_cast<uint16_t>(image.height);
  std::array<uint8_t, 768> palette8 = image.palette;
  if (image.indexed) {
    record.pixels = std::move(image.indices);
  } else if (!QuantizeTo256(image.width, image.height, image.rgba, record.pixels, palette8, error)) {
    err << "zwermgfx: " << path << ": " << error << "\n";
    return kExitError;
  }
  for (size_t i = 0; i < 768; ++i) record.palette[i] = EightBitToDac(palette8[i]);
  return kExitOk;
}

bool IsPictureLibrary(const std::string& path) {
  std::error_code error;
  const uintmax_t size = fs::file_size(path, error);
  if (error || size > kLargestLibraryBytes) return false;
  std::vector<GfxRecord> records;
  return ReadLibraryFile(path, records).ok();
}

// Why packing into the target would destroy something: the target is one of
// the pictures, or an existing file that is not a picture library (a module,
// a score) and --force was not given. Empty when packing may go ahead.
std::string TargetProblem(const std::string& target, const std::vector<std::string>& inputs, bool force) {
  std::error_code error;
  if (!fs::exists(target, error)) return {};
  for (const std::string& input : inputs) {
    if (fs::equivalent(target, input, error)) return "is also one of the inputs";
  }
  if (!force && fs::is_regular_file(target, error) && !IsPictureLibrary(target)) {
    return "exists and is not a picture library (--force replaces it)";
  }
  return {};
}

int Pack(const std::vector<std::string>& paths, bool force, std::ostream& out, std::ostream& err) {
  const std::string& target = paths[0];
  const std::vector<std::string> inputs(paths.begin() + 1, paths.end());
  if (std::string problem = TargetProblem(target, inputs, force); !problem.empty()) {
    err << "zwermgfx: " << target << ": " << problem << "\n";
    return kExitError;
  }
  const size_t count = inputs.size();
  if (count > kMaxRecords) {
    err << "zwermgfx: " << count << " pictures given; a library holds at most " << kMaxRecords
        << " records\n";
    return kExitLimits;
  }
  std::vector<GfxRecord> records(count);
  for (size_t i = 0; i < count; ++i) {
    if (int code = PictureFromPng(inputs[i], records[i], err); code != kExitOk) return code;
  }
  if (GfxResult result = WriteLibraryFile(target, records); !result.ok()) {
    err << "zwermgfx: " << target << ": " << result.message << "\n";
    return ExitFor(result);
  }
  out << target << ": " << count << " records\n";
  return kExitOk;
}

std::string RecordFileName(size_t number) {
  char name[32];
  std::snprintf(name, sizeof(name), "%02zu.png", number);
  return name;
}

int Unpack(const std::vector<std::string>& paths, std::ostream& out, std::ostream& err) {
  std::vector<GfxRecord> records;
  if (GfxResult result = ReadLibraryFile(paths[0], records); !result.ok()) {
    err << "zwermgfx: " << result.message << "\n";
    return ExitFor(result);
  }
  const fs::path dir = paths[1];
  std::error_code fs_error;
  fs::create_directories(dir, fs_error);
  if (fs_error) {
    err << "zwermgfx: " << dir.string() << ": cannot be created (" << fs_error.message() << ")\n";
    return kExitError;
  }
  for (size_t n = 0; n < records.size(); ++n) {
    const GfxRecord& record = records[n];
    if (record.PixelCount() == 0) {
      err << "zwermgfx: record " << n + 1 << " is " << record.width << "x" << record.height
          << "; a PNG cannot hold an empty picture, skipped\n";
      continue;
    }
    std::array<uint8_t, 768> palette8;
    for (size_t i = 0; i < 768; ++i) palette8[i] = DacTo8Bit(record.palette[i]);
    const std::string path = (dir / RecordFileName(n + 1)).string();
    std::string error;
    if (!WriteIndexedPng(path, record.width, record.height, record.pixels, palette8, error)) {
      err << "zwermgfx: " << error << "\n";
      return kExitError;
    }
    out << path << "\n";
  }
  return kExitOk;
}

std::string WriterText(const GfxRecord& record) {
  bool printable = true;
  for (uint8_t c : record.tag) printable = printable && c >= 0x20 && c < 0x7F;
  char text[32];
  if (printable) {
    std::snprintf(text, sizeof(text), "%c%c%c%c v%u", record.tag[0], record.tag[1], record.tag[2],
                  record.tag[3], record.version);
  } else {
    std::snprintf(text, sizeof(text), "%02X%02X%02X%02X v%u", record.tag[0], record.tag[1], record.tag[2],
                  record.tag[3], record.version);
  }
  return text;
}

int List(const std::vector<std::string>& paths, std::ostream& out, std::ostream& err) {
  std::vector<GfxRecord> records;
  if (GfxResult result = ReadLibraryFile(paths[0], records); !result.ok()) {
    err << "zwermgfx: " << result.message << "\n";
    return ExitFor(result);
  }
  uint32_t blocks = 0;
  for (const GfxRecord& record : records) blocks += record.BlockBytes();
  out << paths[0] << ": " << records.size() << " records, " << blocks << " bytes of picture blocks\n";
  for (size_t n = 0; n < records.size(); ++n) {
    const GfxRecord& record = records[n];
    const std::bitset<256> used = UsedEntries(record);
    char head[96];
    std::snprintf(head, sizeof(head), "%2zu  %3ux%-3u  block %5u  %s  uses %3zu: ", n + 1, record.width,
                  record.height, record.BlockBytes(), WriterText(record).c_str(), used.count());
    out << head << FormatRanges(used) << "\n";
  }
  return kExitOk;
}

}  // namespace

int RunZwermgfx(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<const char*> argv{"zwermgfx"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  const cli::Parsed<GfxCommand> parsed = ParseGfxCommand(static_cast<int>(argv.size()), argv.data());
  if (auto reply = cli::ReplyBeforeRun(GfxProgram(), parsed)) {
    (reply->on_standard_error ? err : out) << reply->text;
    return reply->exit_code;
  }
  const GfxCommand& command = parsed.options;
  switch (command.command) {
    case Command::kPack:
      return Pack(command.paths, command.force, out, err);
    case Command::kUnpack:
      return Unpack(command.paths, out, err);
    case Command::kList:
      return List(command.paths, out, err);
  }
  return kExitError;
}

}  // namespace zwermgfx
