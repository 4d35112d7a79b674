/*
 * Runs the pack, unpack and list commands for picture libraries and turns each outcome into an
 * exit code. RunZwermgfx parses the arguments and RunCommand passes the paths on. Pack takes PNG
 * files through PictureFromPng into records and gives them to WriteLibraryFile, while Unpack and
 * List start from ReadLibraryFile. Pack and Unpack check their paths for clashes before they
 * write, and look for a stop signal between pictures.
 */
#include "tools/zwermgfx/commands.h"

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "host/files/output_file.h"
#include "host/files/printable_text.h"
#include "host/files/run_files.h"
#include "host/signals/stop_signal.h"
#include "tools/zwermgfx/gfx_library.h"
#include "tools/zwermgfx/options.h"
#include "tools/zwermgfx/png_io.h"
#include "tools/zwermgfx/quantize.h"

namespace zwermgfx {
namespace {

namespace fs = std::filesystem;

std::string RecordCount(size_t count) {
  return std::to_string(count) + (count == 1 ? " record" : " records");
}

// Callers pass only failed results. Exceeded limits and unreadable files give 2; corrupt content
// and failed writes fall to the default and give 1.
int ExitFor(const GfxResult& result) {
  switch (result.error) {
    case GfxError::kBeyondLimits:
    case GfxError::kUnreadable:
      return kExitInput;
    default:
      return kExitError;
  }
}

// Ends a command on a stop signal; what is said names what was left.
int Stopped(std::ostream& err, const std::string& left) {
  const int signal = host::StopSignal();
  err << "zwermgfx: stopped by " << host::SignalName(signal) << "; " << left << "\n";
  return host::SignalExitCode(signal);
}

// One PNG as a record: indexed pictures keep palette and indices, others are
// reduced to 256 colours; the palette becomes 6-bit DAC values.
int PictureFromPng(const std::string& path, GfxRecord& record, std::ostream& err) {
  PngImage image;
  std::string error;
  const PngStatus status = ReadPng(path, kMostPicturePixels, image, error);
  if (status == PngStatus::kTooLarge) {
    // Multiplied in 64 bits, because in 32 bits a picture of 65536x65536 would come out as 0
    // pixels.
    err << "zwermgfx: " << path << ": " << image.width << "x" << image.height << " is "
        << static_cast<uint64_t>(image.width) * image.height << " pixels; a record holds at most "
        << kMostPicturePixels << " (Width x Height + " << kPictureSlackBytes << " must fit in 16 bits)\n";
    return kExitInput;
  }
  if (status != PngStatus::kOk) {
    err << "zwermgfx: " << error << "\n";
    return status == PngStatus::kUnreadable ? kExitInput : kExitError;
  }
  record = GfxRecord{};
  // The casts lose nothing: a PNG has no zero side, so neither side can exceed the pixel limit,
  // which itself fits in 16 bits.
  record.width = static_cast<uint16_t>(image.width);
  record.height = static_cast<uint16_t>(image.height);
  std::array<uint8_t, 768> palette8 = image.palette;
  if (image.indexed) {
    record.pixels = std::move(image.indices);
  } else if (!QuantizeTo256(image.width, image.height, image.rgba, record.pixels, palette8, error)) {
    err << "zwermgfx: " << path << ": " << error << "\n";
    return kExitError;
  }
  // Dropping the two low bits turns 255 into 63 and 130 into 32, so no value can exceed the 63
  // that SerializeLibrary accepts.
  for (size_t i = 0; i < 768; ++i) record.palette[i] = EightBitToDac(palette8[i]);
  return kExitOk;
}

// A library larger than the format allows is refused without being read.
bool IsPictureLibrary(const std::string& path) {
  // Parses the whole file instead of looking for a signature, so one bad record is enough to make
  // the answer false. The records are discarded.
  std::vector<GfxRecord> records;
  return ReadLibraryFile(path, records).ok();
}

// Why packing into the target would destroy something: an existing file that
// is not a picture library (a module, a score) while --force was not given.
// Empty when packing may go ahead.
std::string TargetProblem(const std::string& target, bool force) {
  std::error_code error;
  // The error_code overload reports trouble without throwing. A missing target is no regular file
  // and so needs no --force.
  if (!force && fs::is_regular_file(target, error) && !IsPictureLibrary(target)) {
    return target + ": exists and is not a picture library (--force replaces it)";
  }
  return {};
}

int Pack(const std::vector<std::string>& paths, bool force, std::ostream& out, std::ostream& err) {
  const std::string& target = paths[0];
  const std::vector<std::string> inputs(paths.begin() + 1, paths.end());
  host::RunFiles files;
  for (const std::string& input : inputs) files.AddInput("the picture", input);
  files.AddOutput("the library", target);
  std::string problem = files.Clash();
  if (problem.empty()) problem = TargetProblem(target, force);
  if (!problem.empty()) {
    err << "zwermgfx: " << problem << "\n";
    return kExitError;
  }
  const size_t count = inputs.size();
  // SerializeLibrary refuses the same count, but only after every PNG has been decoded.
  if (count > kMostPictureRecords) {
    err << "zwermgfx: " << count << " pictures given; a library holds at most " << kMostPictureRecords
        << " records\n";
    return kExitInput;
  }
  // Opened first, so a folder that cannot take it is found before the work.
  host::OutputFile file;
  if (std::string error = file.Open(target); !error.empty()) {
    // An open that fails while a stop signal is pending is reported as the stop, with the signal's
    // exit code.
    if (host::StopSignal() != 0) return Stopped(err, target + " was not written");
    err << "zwermgfx: " << error << "\n";
    return kExitError;
  }
  std::vector<GfxRecord> records(count);
  for (size_t i = 0; i < count; ++i) {
    if (host::StopSignal() != 0) return Stopped(err, target + " was not written");
    // One bad picture ends the whole pack. This returns before WriteLibraryFile, which holds the
    // only Commit, so no library with missing records is produced.
    if (int code = PictureFromPng(inputs[i], records[i], err); code != kExitOk) return code;
  }
  // The loop looks for a signal only before each picture, so one that arrives during the last
  // picture is caught here.
  if (host::StopSignal() != 0) return Stopped(err, target + " was not written");
  if (GfxResult result = WriteLibraryFile(file, records); !result.ok()) {
    err << "zwermgfx: " << result.message << "\n";
    return ExitFor(result);
  }
  out << host::PrintableText(target) << ": " << RecordCount(count) << "\n";
  return kExitOk;
}

// Pads to two digits so that names sort in record order: 1 gives 01.png and 12 gives 12.png.
std::string RecordFileName(size_t number) {
  char name[32];
  std::snprintf(name, sizeof(name), "%02zu.png", number);
  return name;
}

int Unpack(const std::vector<std::string>& paths, std::ostream& out, std::ostream& err) {
  std::vector<GfxRecord> records;
  // The whole library is read and checked before the folder is created, so a corrupt one leaves
  // nothing behind.
  if (GfxResult result = ReadLibraryFile(paths[0], records); !result.ok()) {
    err << "zwermgfx: " << result.message << "\n";
    return ExitFor(result);
  }
  const fs::path dir = paths[1];
  // Joined to an empty path, the names would stay bare and the pictures would land in the current
  // folder.
  if (dir.empty()) {
    err << "zwermgfx: an empty path names no folder\n";
    return kExitError;
  }
  host::RunFiles files;
  files.AddInput("the library", paths[0]);
  // Names must be built just as in the writing loop below, or the clash check would cover other
  // files than those written.
  for (size_t n = 0; n < records.size(); ++n) {
    files.AddOutput("the picture", (dir / RecordFileName(n + 1)).string());
  }
  if (std::string clash = files.Clash(); !clash.empty()) {
    err << "zwermgfx: " << clash << "\n";
    return kExitError;
  }
  std::error_code fs_error;
  fs::create_directories(dir, fs_error);
  // The code is tested and not the return value, which is also false when the folder already
  // exists.
  if (fs_error) {
    err << "zwermgfx: " << dir.string() << ": cannot be created (" << fs_error.message() << ")\n";
    return kExitError;
  }
  for (size_t n = 0; n < records.size(); ++n) {
    if (host::StopSignal() != 0) {
      return Stopped(err, std::to_string(n) + " of " + std::to_string(records.size()) + " pictures written");
    }
    const GfxRecord& record = records[n];
    // The parser accepts a zero width or height, so such records do arrive here. Skipping keeps
    // the numbering: if record 2 is empty, 01.png and 03.png are written and the exit code is
    // still 0.
    if (record.PixelCount() == 0) {
      err << "zwermgfx: record " << n + 1 << " is " << record.width << "x" << record.height
          << "; a PNG cannot hold an empty picture, skipped\n";
      continue;
    }
    std::array<uint8_t, 768> palette8;
    // DacTo8Bit repeats the top bits at the bottom, so 63 becomes 255 and 32 becomes 130.
    // EightBitToDac gives back the same DAC values when the PNG is packed again.
    for (size_t i = 0; i < 768; ++i) palette8[i] = DacTo8Bit(record.palette[i]);
    const std::string path = (dir / RecordFileName(n + 1)).string();
    std::string error;
    if (!WriteIndexedPng(path, record.width, record.height, record.pixels, palette8, error)) {
      err << "zwermgfx: " << error << "\n";
      return kExitError;
    }
    out << host::PrintableText(path) << "\n";
  }
  return kExitOk;
}

// A single byte outside printable ASCII switches the whole tag to hex, which keeps control bytes
// off the terminal. Bytes 41 42 43 00 with version 1 give "41424300 v1".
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
  out << host::PrintableText(paths[0]) << ": " << RecordCount(records.size()) << ", " << blocks
      << " bytes of picture blocks\n";
  for (size_t n = 0; n < records.size(); ++n) {
    const GfxRecord& record = records[n];
    const std::bitset<256> used = UsedEntries(record);
    char head[96];
    // Only the part of bounded length goes through the buffer. The ranges are streamed separately,
    // since 128 scattered entries would need far more than 96 characters.
    std::snprintf(head, sizeof(head), "%2zu  %3ux%-3u  block %5u  %s  uses %3zu: ", n + 1, record.width,
                  record.height, record.BlockBytes(), WriterText(record).c_str(), used.count());
    out << head << FormatRanges(used) << "\n";
  }
  return kExitOk;
}

int RunCommand(const GfxCommand& command, std::ostream& out, std::ostream& err) {
  switch (command.command) {
    case Command::kPack:
      return Pack(command.paths, command.force, out, err);
    case Command::kUnpack:
      return Unpack(command.paths, out, err);
    case Command::kList:
      return List(command.paths, out, err);
  }
  // Reached only if the value is none of the three commands above.
  return kExitError;
}

}  // namespace

int RunZwermgfx(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // The parser wants a C-style argv with the program name first. The pointers borrow from args,
  // which stays unchanged while they are in use.
  std::vector<const char*> argv{"zwermgfx"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  const cli::Parsed<GfxCommand> parsed = ParseGfxCommand(static_cast<int>(argv.size()), argv.data());
  // A reply means the command does not run: its text goes to the stream it asks for and its exit
  // code is returned.
  if (auto reply = cli::ReplyBeforeRun(GfxProgram(), parsed)) {
    (reply->on_standard_error ? err : out) << reply->text;
    return reply->exit_code;
  }
  // What a command says quotes file names and libpng's words: it reaches the
  // terminal printable, once the command is done.
  std::ostringstream said;
  // Results go straight to out as they are produced; only the error text waits in the buffer.
  const int code = RunCommand(parsed.options, out, said);
  err << host::PrintableLines(said.str());
  return code;
}

}  // namespace zwermgfx
