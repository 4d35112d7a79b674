/*
 * Turns the words after an instrument's number and name into its sample bytes, volume, finetune
 * and loop. Run first settles whether the sound comes from a wave, a file or a recipe, since that
 * decides which keys are accepted. It then gathers the key=value words in members, and makes the
 * sound only after the last word, so settings may stand in any order. The loop is checked last
 * against the finished sample. Faults go to the line reader and travel up as false or nullopt,
 * ending the line at the first one.
 */
#include "tools/composer/instrument_parser.h"

#include <algorithm>
#include <utility>

#include "tools/composer/sample_convert.h"
#include "tools/composer/text_values.h"
#include "tools/composer/waves.h"

namespace composer {
namespace {

enum class Kind { kWave, kRecipe, kSample };

bool IsWaveKey(std::string_view key) {
  return key == "wave" || key == "cycle" || key == "length" || key == "amplitude";
}

// Serves one line only: the settings, the seen keys and the kind build up in members and are not
// reset, so a second Run would inherit them.
class InstrumentParser {
 public:
  InstrumentParser(LineReader& in, const Layout& layout, const SoundReader& sounds)
      : in_(in), layout_(layout), sounds_(sounds) {}

  std::optional<InstrumentLine> Run(Instrument instrument) {
    const std::vector<Token>& tokens = in_.tokens();
    // Tokens 0 to 2 are the keyword, the number and the name, so settings start at index 3.
    size_t first = 3;
    size_t end = tokens.size();
    if (first < end && tokens[first].kind == TokenKind::kWord && tokens[first].text == "sample") {
      kind_ = Kind::kSample;
      if (first + 1 == end || tokens[first + 1].kind != TokenKind::kString) {
        in_.Fail(tokens[first], "expected the sound file's name as a quoted string after `sample`");
        return std::nullopt;
      }
      // Points into the reader's token list, so the reader must stay on this line until LoadSound
      // has used the name.
      file_ = &tokens[first + 1];
      first += 2;
    }
    // Only the last word can open a recipe. In `instrument 3 "x" volume=40 recipe`, end drops from
    // 5 to 4 and index 3 is the one setting read. The kind test keeps an instrument whose quoted
    // name is "recipe" from matching when nothing follows it.
    if (tokens.back().kind == TokenKind::kWord && tokens.back().text == "recipe") {
      if (kind_ == Kind::kSample) {
        in_.Fail(tokens.back(), "an instrument takes its sound from a file or from a recipe, not both");
        return std::nullopt;
      }
      kind_ = Kind::kRecipe;
      --end;
    }
    InstrumentLine result{std::move(instrument), kind_ == Kind::kRecipe};
    for (size_t i = first; i < end; ++i) {
      if (!ReadSetting(tokens[i], result.instrument)) return std::nullopt;
    }
    if (kind_ == Kind::kRecipe) return result;
    // The sound must exist before ApplyLoop runs, because the loop's limit is the sample's size;
    // the short circuit skips the loop check when making the sound failed.
    if (!(kind_ == Kind::kSample ? LoadSound(result.instrument) : RenderWaveSound(result.instrument)) ||
        !ApplyLoop(result.instrument)) {
      return std::nullopt;
    }
    return result;
  }

 private:
  bool ReadSetting(const Token& token, Instrument& instrument) {
    auto kv = SplitKeyValue(token);
    if (!kv) {
      return in_.Fail(token,
                      kind_ == Kind::kSample
                          ? "expected key=value (rate, loop, volume, finetune), got " + Quoted(token.text)
                          : "expected key=value (wave, cycle, length, loop, volume, finetune, amplitude), "
                            "`sample \"FILE\"` or `recipe`, got " +
                                Quoted(token.text));
    }
    if (std::find(seen_.begin(), seen_.end(), kv->key) != seen_.end()) {
      return in_.FailAt(kv->key_column, "`" + kv->key + "` is given twice");
    }
    seen_.push_back(kv->key);
    // Wraps the value as a token with its own column, so that a bad number is reported at the
    // value and not at the key.
    const Token value{TokenKind::kWord, kv->value, kv->value_column};
    const std::string& key = kv->key;
    if (kind_ == Kind::kRecipe && (IsWaveKey(key) || key == "loop")) {
      return in_.FailAt(kv->key_column,
                        "`" + key + "` belongs to a wave instrument; a recipe sets its sound inside");
    }
    // Unlike a recipe, a sample may still carry `loop`, which is why only the wave keys are
    // refused here.
    if (kind_ == Kind::kSample && IsWaveKey(key)) {
      return in_.FailAt(kv->key_column,
                        "`" + key + "` belongs to a wave instrument; a sample takes its sound from the file");
    }
    if (kind_ != Kind::kSample && key == "rate") {
      return in_.FailAt(kv->key_column, "`rate` belongs to a `sample \"FILE\"` instrument");
    }
    if (key == "wave") {
      wave_ = ParseWave(kv->value);
      if (!wave_) {
        return in_.Fail(value, "unknown wave " + Quoted(kv->value) +
                                   " (expected sine, square, saw, triangle, noise or silence)");
      }
    } else if (key == "cycle") {
      return Take(in_.Integer(value, 1, kMaxSampleBytes, "cycle"), cycle_);
    } else if (key == "length") {
      if (!Take(in_.Integer(value, 0, kMaxSampleBytes, "sample length"), length_)) return false;
      // Zero passes both tests, so an empty sample is accepted.
      if (*length_ % 2 != 0) {
        return in_.Fail(
            value, "sample length " + std::to_string(*length_) + " is odd; modules store whole 16-bit words");
      }
    } else if (key == "amplitude") {
      return Take(in_.Integer(value, 0, 127, "amplitude"), amplitude_);
    } else if (key == "rate") {
      return Take(in_.Integer(value, kMinSampleRate, kMaxSampleRate, "rate"), rate_);
    } else if (key == "volume") {
      auto v = in_.Integer(value, 0, 64, "volume");
      if (!v) return false;
      instrument.volume = static_cast<uint8_t>(*v);
    } else if (key == "finetune") {
      auto v = in_.Integer(value, -8, 7, "finetune");
      if (!v) return false;
      // Keeps the low four bits, the two's complement nibble: -1 becomes 15, -8 becomes 8, and 7
      // stays 7.
      instrument.finetune = static_cast<uint8_t>(*v & 0x0F);
    } else if (key == "loop") {
      return ReadLoop(value);
    } else {
      return in_.FailAt(kv->key_column,
                        "unknown instrument setting `" + key +
                            (kind_ == Kind::kSample
                                 ? "` (expected rate, loop, volume, finetune)"
                                 : "` (expected wave, cycle, length, loop, volume, finetune, amplitude)"));
    }
    return true;
  }

  // On failure the target keeps its earlier value. This overload serves length, which has no
  // default and must be told apart from unset; the other serves settings that start with a
  // default.
  static bool Take(std::optional<long> value, std::optional<long>& into) {
    if (value) into = value;
    return value.has_value();
  }
  static bool Take(std::optional<long> value, long& into) {
    if (value) into = *value;
    return value.has_value();
  }

  bool ReadLoop(const Token& value) {
    // Kept for ApplyLoop, which runs after the whole line is read and still has to point at this
    // value.
    loop_column_ = value.column;
    if (value.text == "none") return true;
    const size_t comma = value.text.find(',');
    if (comma == std::string::npos)
      return in_.Fail(value, "expected loop=start,length in bytes or loop=none");
    const Token start_token{TokenKind::kWord, value.text.substr(0, comma), value.column};
    // Moves the column past the comma: for `128,64` at column 20 the comma has index 3, so the
    // second number is reported at column 24.
    const Token length_token{TokenKind::kWord, value.text.substr(comma + 1),
                             value.column + static_cast<int>(comma) + 1};
    auto start = in_.Integer(start_token, 0, kMaxSampleBytes, "loop start");
    if (!start) return false;
    auto length = in_.Integer(length_token, 0, kMaxSampleBytes, "loop length");
    if (!length) return false;
    // Evenness is demanded only when the layout has a signature; otherwise odd values pass.
    if (!layout_.signature.empty() && (*start % 2 != 0 || *length % 2 != 0)) {
      return in_.Fail(value, "loop start and length must be even: this layout stores them in words");
    }
    loop_ = {*start, *length};
    return true;
  }

  bool RenderWaveSound(Instrument& instrument) {
    if (!wave_) {
      return in_.FailAfterLast(
          "the instrument needs wave=... and length=..., `sample \"FILE\"`, or `recipe` and a recipe block");
    }
    if (!length_) return in_.FailAfterLast("the instrument needs length=... (bytes, even)");
    instrument.sample = RenderWave(*wave_, static_cast<int>(cycle_), static_cast<int>(*length_),
                                   static_cast<int>(amplitude_));
    return true;
  }

  // Checks the name before the reader is called, so a refused path is never opened. The reader
  // returns a reason, or an empty string on success, and the rate it is given is also the one used
  // for the conversion.
  bool LoadSound(Instrument& instrument) {
    const std::string what = "sound file " + Quoted(file_->text);
    if (std::string why = CheckSoundPath(file_->text); !why.empty())
      return in_.Fail(*file_, what + " " + why);
    if (!sounds_)
      return in_.Fail(*file_, what + " cannot be read: this score is compiled without its folder");
    Sound sound;
    const int rate = static_cast<int>(rate_);
    if (std::string why = sounds_(file_->text, rate, &sound); !why.empty()) {
      return in_.Fail(*file_, what + " " + why);
    }
    instrument.sample = ConvertSound(sound, rate);
    return true;
  }

  bool ApplyLoop(Instrument& instrument) {
    if (!loop_) return true;
    const long length = static_cast<long>(instrument.sample.size());
    // A loop may end exactly at the sample's end: with 1000 bytes, 600,400 passes and 600,402 is
    // refused as ending at byte 1002. For a file, the size is that of the converted sound, not of
    // the file.
    if (loop_->first + loop_->second > length) {
      return in_.FailAt(loop_column_, "loop " + std::to_string(loop_->first) + "," +
                                          std::to_string(loop_->second) + " ends at byte " +
                                          std::to_string(loop_->first + loop_->second) +
                                          ", beyond the sample's length " + std::to_string(length));
    }
    instrument.looped = true;
    instrument.loop_start = static_cast<uint32_t>(loop_->first);
    instrument.loop_length = static_cast<uint32_t>(loop_->second);
    return true;
  }

  LineReader& in_;
  const Layout& layout_;
  const SoundReader& sounds_;
  Kind kind_ = Kind::kWave;
  const Token* file_ = nullptr;
  std::vector<std::string> seen_;
  std::optional<Wave> wave_;
  long cycle_ = 32;
  std::optional<long> length_;
  long amplitude_ = 127;
  long rate_ = kDefaultSampleRate;
  // Stays empty both when `loop` is absent and for `loop=none`, and the instrument's loop fields
  // are then left as they came in.
  std::optional<std::pair<long, long>> loop_;
  int loop_column_ = 0;
};

}  // namespace

std::optional<InstrumentLine> ReadInstrumentSettings(LineReader& in, const Layout& layout,
                                                     const SoundReader& sounds, Instrument instrument) {
  return InstrumentParser(in, layout, sounds).Run(std::move(instrument));
}

// Each reason starts with a verb because LoadSound puts it straight after the quoted file name.
std::string CheckSoundPath(std::string_view path) {
  if (path.empty()) return "has no name";
  if (path.front() == '/') return "is an absolute path; name it relative to the score's folder";
  for (char c : path) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and names with
    // UTF-8 letters would be refused as control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "has a control character in its name";
  }
  // Compares whole components, so `a/../b` is refused at its second piece while `a..b` passes. The
  // last piece sets start to size + 1, which ends the loop.
  for (size_t start = 0; start <= path.size();) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    if (path.substr(start, slash - start) == "..")
      return "climbs with `..`; it must lie in the score's folder";
    start = slash + 1;
  }
  return {};
}

}  // namespace composer
