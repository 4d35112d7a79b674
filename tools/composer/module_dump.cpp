/*
 * Turns module bytes into score text by writing what statements can express, compiling that text,
 * and patching what still differs. DumpModule reads the module into an image, and a Dumper walks
 * it to emit statements while collecting the samples they name. Those samples are served from
 * memory to CompileScore, and the compiled result is compared with the original bytes to produce
 * raw and truncate lines. Because of this second step, the statement writers may clamp or drop a
 * value the score cannot hold. A final compile of the whole text must equal the input, or the dump
 * fails.
 */
#include "tools/composer/module_dump.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "host/module/module_reader.h"
#include "tools/composer/composer.h"
#include "tools/composer/notes.h"

namespace composer {
namespace {

using host::ModuleImage;
using host::ModuleInstrumentRecord;

// Raw lines hold at most this many bytes, and differences closer than
// kRawJoinGap bytes share a line.
constexpr size_t kRawLineBytes = 32;
constexpr size_t kRawJoinGap = 8;

// The record the composer writes for an instrument a score leaves out.
constexpr std::array<uint8_t, kInstrumentRecordBytes> kEmptyRecord = [] {
  std::array<uint8_t, kInstrumentRecordBytes> record{};
  record[29] = 1;  // the customary one-unit "no loop" length
  return record;
}();

// What a score string can hold: printable ASCII without the quote.
std::string Printable(const std::string& text) {
  // Characters are replaced one for one, so the text keeps its length and a raw line need only
  // restore the replaced bytes. A byte of 0x80 or more is caught whether char is signed or not: it
  // is either negative or above 0x7E.
  std::string out = text;
  for (char& c : out) {
    if (c < 0x20 || c > 0x7E || c == '"') c = '.';
  }
  return out;
}

// "06-bass.wav": the instrument's number and the letters and digits of its name.
std::string SampleFileName(int number, const std::string& name) {
  char prefix[12];
  std::snprintf(prefix, sizeof prefix, "%02d", number);
  std::string file = prefix;
  // Starts true so that a hyphen follows the number. A run of dropped characters gives one hyphen
  // and a trailing run gives none: 6 with "Slap  Bass!" becomes "06-slap-bass.wav", and an empty
  // name "06.wav". The number keeps files apart when instruments share a name.
  bool gap = true;
  for (char c : name) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
    if (keep) {
      if (gap) file += '-';
      file += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    gap = !keep;
  }
  return file + ".wav";
}

// Pads with zeros to at least `digits` places: 10 with two digits gives "0A". Inside Dumper the
// member of the same name hides this one.
std::string Hex(unsigned value, int digits) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
  return buffer;
}

// Holds references only, so the bytes and the image must outlive it. The bytes are the file as
// given, while the image may come from a copy padded with zeros.
class Dumper {
 public:
  // The old layout has an empty signature in the image but is listed by FindLayout under the name
  // "none".
  Dumper(const std::vector<uint8_t>& bytes, const ModuleImage& module)
      : bytes_(bytes),
        module_(module),
        layout_(*FindLayout(module.signature.empty() ? "none" : module.signature)) {}

  // The score in statements, and the samples it names.
  std::string Statements(std::vector<DumpedSample>* samples) {
    const std::vector<bool> used = UsedInstruments();
    std::string text = "# Dumped by zwermcompose --dump: compiles back to the module, byte for byte.\n";
    text += "title \"" + Printable(module_.title) + "\"\n";
    text += "signature " + std::string(layout_.name) + "\n";
    text += "restart " + std::to_string(module_.restart) + "\n";
    text += OrderLines();
    text += "\n";
    for (size_t i = 0; i < module_.instruments.size(); ++i) {
      // Both conditions matter: an empty record that some pattern cell names still gets its
      // statement, and so does an unused one with any byte set. Slots count from 0 here but cells
      // number instruments from 1, hence i + 1.
      if (!used[i + 1] && std::equal(kEmptyRecord.begin(), kEmptyRecord.end(), RecordBytes(i))) continue;
      text += InstrumentLine(static_cast<int>(i) + 1, module_.instruments[i], samples);
    }
    for (size_t p = 0; p < module_.patterns.size(); ++p) text += PatternLines(p);
    return text;
  }

  // `raw` and `truncate` lines for where `written` differs from the module.
  std::string RawLines(const std::vector<uint8_t>& written) const {
    std::string text;
    const size_t common = std::min(written.size(), bytes_.size());
    size_t i = 0;
    while (i < bytes_.size()) {
      // Bytes past the end of what was written count as differing even when they are zero, so data
      // after the last sample is given without a gap.
      if (i < common && written[i] == bytes_[i]) {
        ++i;
        continue;
      }
      // A run from i: differing bytes (or bytes past what was written),
      // joined over short stretches that agree.
      size_t end = i + 1;
      for (size_t agree = 0; end < bytes_.size() && end - i < kRawLineBytes; ++end) {
        agree = end < common && written[end] == bytes_[end] ? agree + 1 : 0;
        if (agree == kRawJoinGap) {
          // `end` stands on the eighth agreeing byte; stepping back seven puts it on the first,
          // which is where the run stops. With a difference at 100 and agreement from 101 to 108,
          // end goes from 108 to 101 and the line holds byte 100 alone. The loop below trims
          // shorter agreeing tails left when the line fills up or the file ends.
          end -= kRawJoinGap - 1;
          break;
        }
      }
      while (end > i + 1 && end - 1 < common && written[end - 1] == bytes_[end - 1]) --end;
      if (text.empty()) text = "\n# Bytes that no statement above gives, as the module has them.\n";
      text += "raw " + std::to_string(i) + " " + Hex(i, end) + "  # " + Describe(i) + "\n";
      i = end;
    }
    // Raw lines can change or add bytes but not remove them, so a module shorter than the compiled
    // one needs its length stated.
    if (bytes_.size() < written.size()) {
      text += "# The module ends " + std::to_string(written.size() - bytes_.size()) +
              " bytes before what its header announces, in the " + Describe(bytes_.size()) + ".\n";
      text += "truncate " + std::to_string(bytes_.size()) + "\n";
    }
    return text;
  }

 private:
  const uint8_t* RecordBytes(size_t instrument) const {
    return bytes_.data() + kFirstInstrumentRecordOffset + kInstrumentRecordBytes * instrument;
  }

  std::vector<bool> UsedInstruments() const {
    // Larger than the number of slots, because cells can carry instrument numbers beyond the
    // layout.
    std::vector<bool> used(256, false);
    for (const std::vector<Cell>& pattern : module_.patterns) {
      for (const Cell& cell : pattern) used[cell.instrument] = true;
    }
    return used;
  }

  std::string OrderLines() const {
    // Every entry up to the last that is not 0: those after the song length
    // are not played, but the player reads as many patterns as they name.
    size_t count = 1;
    for (size_t i = 0; i < module_.orders.size(); ++i) {
      if (module_.orders[i] != 0) count = i + 1;
    }
    std::string text = "order";
    for (size_t i = 0; i < count; ++i) text += " " + std::to_string(module_.orders[i]);
    text += "\n";
    // The length is spelled out only when it differs from the number of entries listed. Orders 0 2
    // 1 followed by zeros list three entries; a song length of 4 then adds "songlength 4". A list
    // of zeros alone still gives "order 0".
    if (module_.song_length != count) text += "songlength " + std::to_string(module_.song_length) + "\n";
    return text;
  }

  std::string InstrumentLine(int number, const ModuleInstrumentRecord& record,
                             std::vector<DumpedSample>* samples) const {
    std::string text = "instrument " + std::to_string(number) + " \"" + Printable(record.name) + "\"";
    const size_t length = record.sample.size();
    if (length == 0) {
      text += " wave=silence length=0";
    } else {
      // The name goes into the statement and the data into `samples` under that same name, which
      // is how DumpedSounds finds it when the text is compiled.
      DumpedSample dumped{SampleFileName(number, record.name), record.sample};
      text += " sample \"" + dumped.file_name + "\" rate=" + std::to_string(kDefaultSampleRate);
      samples->push_back(std::move(dumped));
    }
    // The low four bits are a signed number: 7 stays 7, 8 becomes -8 and 15 becomes -1. High bits,
    // or a volume above 64, are left to raw lines.
    const int finetune = record.finetune_byte & 0x0F;
    text += " volume=" + std::to_string(std::min<int>(record.volume, 64)) +
            " finetune=" + std::to_string(finetune < 8 ? finetune : finetune - 16);
    // Loop fields count words in the 31-instrument layouts, bytes in the old one.
    const size_t unit = module_.signature.empty() ? 1 : 2;
    const size_t start = record.loop_start * unit;
    const size_t loop_length = record.loop_length * unit;
    // Start 0 with length 1 is the "no loop" setting and needs no word. A loop running past the
    // sample's end is left out too, and its fields come back through raw lines. In a 31-instrument
    // layout, start 10 and length 5 give "loop=20,10".
    if (!(record.loop_start == 0 && record.loop_length == 1) && start + loop_length <= length) {
      text += " loop=" + std::to_string(start) + "," + std::to_string(loop_length);
    }
    return text + "\n";
  }

  std::string PatternLines(size_t p) const {
    std::string text = "pattern " + std::to_string(p) + "\n";
    const int channels = module_.channels;
    for (int row = 0; row < kRowsPerPattern; ++row) {
      text += (row < 10 ? "0" : "") + std::to_string(row);
      for (int c = 0; c < channels; ++c) {
        // A copy, so clearing the instrument number below leaves the image as it was read.
        Cell cell = module_.patterns[p][row * channels + c];
        // A number beyond the layout's instruments is left to a raw line.
        if (cell.instrument > module_.instrument_slots) cell.instrument = 0;
        text += (c == 0 ? " " : " | ") + FormatCell(cell);
      }
      text += "\n";
    }
    return text;
  }

  std::string Hex(size_t from, size_t to) const {
    std::string text;
    char digits[3];
    for (size_t i = from; i < to; ++i) {
      std::snprintf(digits, sizeof digits, "%02X", bytes_[i]);
      text += digits;
    }
    return text;
  }

  // Where a byte of the module lies, in words a reader of the score knows.
  std::string Describe(size_t offset) const {
    // Each field of a record, by the offset where the next one begins.
    static constexpr std::array<std::pair<size_t, const char*>, 6> kRecordFields = {{
        {kRecordLengthOffset, "name"},
        {kRecordFinetuneOffset, "length"},
        {kRecordVolumeOffset, "finetune"},
        {kRecordLoopStartOffset, "volume"},
        {kRecordLoopLengthOffset, "loop start"},
        {kInstrumentRecordBytes, "loop length"},
    }};
    const size_t instruments_end = SongFieldsOffset(static_cast<int>(module_.instruments.size()));
    if (offset < kFirstInstrumentRecordOffset) return "title";
    if (offset < instruments_end) {
      const size_t field = (offset - kFirstInstrumentRecordOffset) % kInstrumentRecordBytes;
      const char* name = "";
      // Walks from the last field to the first, overwriting the name while the byte lies before
      // that field's end, so the earliest matching field wins. Byte 24 passes loop length, loop
      // start and volume and ends as "finetune".
      for (auto it = kRecordFields.rbegin(); it != kRecordFields.rend(); ++it) {
        if (field < it->first) name = it->second;
      }
      return "instrument " +
             std::to_string((offset - kFirstInstrumentRecordOffset) / kInstrumentRecordBytes + 1) + " " +
             name;
    }
    if (offset == instruments_end) return "song length";
    if (offset == instruments_end + 1) return "restart";
    if (offset < instruments_end + kOrderListOffsetInSongFields + kOrderListEntries) return "order list";
    const size_t header = HeaderBytes(module_);
    if (offset < header) return "signature";
    const size_t pattern_bytes = PatternBytes(module_);
    const size_t patterns_end = header + module_.patterns.size() * pattern_bytes;
    if (offset < patterns_end) {
      // A cell takes 4 bytes. With four channels a row is 16 bytes, so byte 22 of a pattern is in
      // row 1, and 6 / 4 + 1 makes it channel 2.
      const size_t within = (offset - header) % pattern_bytes;
      const size_t row_bytes = pattern_bytes / kRowsPerPattern;
      return "pattern " + std::to_string((offset - header) / pattern_bytes) + " row " +
             std::to_string(within / row_bytes) + " channel " + std::to_string(within % row_bytes / 4 + 1);
    }
    size_t at = patterns_end;
    for (size_t i = 0; i < module_.instruments.size(); ++i) {
      // An empty sample leaves `at` unchanged and so can never be the one named.
      at += module_.instruments[i].sample.size();
      if (offset < at) return "sample of instrument " + std::to_string(i + 1);
    }
    return "data after the last sample";
  }

  const std::vector<uint8_t>& bytes_;
  const ModuleImage& module_;
  const Layout& layout_;
};

// Serves the dumped samples as the WAV files would give them.
SoundReader DumpedSounds(const std::vector<DumpedSample>& samples) {
  // Captures the list by reference, so it must stay alive and unchanged while the reader is in
  // use. An empty string returned means success.
  return [&samples](const std::string& path, int, Sound* sound) -> std::string {
    for (const DumpedSample& dumped : samples) {
      if (dumped.file_name != path) continue;
      *sound = Sound{kDefaultSampleRate, 1, {}};
      // Scales by 2^24, the factor ConvertSound divides by. As the score asks for the same rate,
      // nothing is resampled and each value comes back exactly; -128 becomes -2^31, which still
      // fits.
      for (int8_t s : dumped.sample) sound->samples.push_back(int32_t{s} * (1 << 24));
      return {};
    }
    return "is not one of the dumped samples";
  };
}

std::optional<std::string> TooLongSample(const ModuleImage& module) {
  for (size_t i = 0; i < module.instruments.size(); ++i) {
    // The field counts words, so it can announce up to 131070 bytes.
    const size_t length = module.instruments[i].length_words * size_t{2};
    if (length > static_cast<size_t>(kMaxSampleBytes)) {
      return "instrument " + std::to_string(i + 1) + " has a sample of " + std::to_string(length) +
             " bytes; a score's samples hold at most " + std::to_string(kMaxSampleBytes) +
             " (the player keeps a sample's length in 16 bits)";
    }
  }
  return std::nullopt;
}

}  // namespace

ModuleDump DumpModule(const std::vector<uint8_t>& bytes) {
  ModuleDump dump;
  std::optional<ModuleImage> header = host::ReadModuleHeader(bytes, &dump.error);
  if (!header) return dump;
  // Checked on the header alone, before the copy below is grown to the announced size.
  if (std::optional<std::string> why = TooLongSample(*header)) {
    dump.error = *why;
    return dump;
  }
  // A file cut short is read as if it went on with zeros; `truncate` cuts it again.
  std::vector<uint8_t> whole = bytes;
  // The larger of the two sizes, so data after the last sample is not cut off.
  whole.resize(std::max<uint64_t>(bytes.size(), host::AnnouncedSize(*header)));
  std::optional<ModuleImage> module = host::ReadModule(whole, &dump.error);
  if (!module) return dump;

  // Given the original bytes rather than the padded copy, so that RawLines sees where the file
  // really ends.
  Dumper dumper(bytes, *module);
  // Has to run before either compile, since it also fills dump.samples, which the sound reader
  // looks into.
  std::string text = dumper.Statements(&dump.samples);
  const SoundReader sounds = DumpedSounds(dump.samples);
  const CompileResult statements = CompileScore(text, "dump.score", sounds);
  if (!statements.ok()) {
    dump.error = "the dump does not compile: " + statements.error;
    return dump;
  }
  text += dumper.RawLines(statements.module);
  const CompileResult whole_score = CompileScore(text, "dump.score", sounds);
  // Compares with the input as given, so raw and truncate lines are proved along with the
  // statements. The score is set only after this passes.
  if (!whole_score.ok() || whole_score.module != bytes) {
    dump.error = "the dump does not compile back to the module" +
                 (whole_score.ok() ? std::string() : ": " + whole_score.error);
    return dump;
  }
  dump.score = std::move(text);
  return dump;
}
std::string FormatCell(const Cell& cell) {
  std::string text = FormatPeriod(cell.period);
  text += ' ';
  text += cell.instrument == 0 ? ".." : Hex(cell.instrument, 2);
  text += ' ';
  // Dots stand only for effect and parameter both zero. Effect 0 with parameter 0x37 is a real
  // command and prints as "037".
  text += cell.effect == 0 && cell.param == 0 ? "..." : Hex(cell.effect, 1) + Hex(cell.param, 2);
  return text;
}

}  // namespace composer
