/*
 * Turns the tokenised lines of one recipe into a sample, with a loop when the recipe asks for one.
 * RecipeParser gathers settings and sound layers into a single SoundSpec, in whatever order they
 * are written. Times become sample counts after the last line, because the rate may come late; the
 * end may then move to suit the loop's pitches, and RenderSound gets the finished spec. The first
 * fault goes to the shared Diagnostics and comes back as false, with the instrument still
 * unchanged.
 */
#include "tools/composer/recipe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/composer/fixed_math.h"
#include "tools/composer/line_reader.h"
#include "tools/composer/synth.h"
#include "tools/composer/text_values.h"

namespace composer {
namespace {

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", s);
  return text;
}

// Musical pitch names: "A4" = 440 Hz, "C#3", "Bb2"; equal temperament.
std::optional<double> ParsePitchName(std::string_view text) {
  // Semitones above C, listed from A, which is why the row starts at 9 and drops to 0 at C.
  static constexpr int kSemitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (text.size() < 2 || text[0] < 'A' || text[0] > 'G') return std::nullopt;
  int semitone = kSemitones[text[0] - 'A'];
  size_t i = 1;
  if (text[i] == '#')
    ++semitone, ++i;
  else if (text[i] == 'b')
    --semitone, ++i;
  // Exactly one octave digit must remain, so `A#` and `A10` are no pitch names. The size test
  // comes first and keeps text[i] inside the text.
  if (i + 1 != text.size() || text[i] < '0' || text[i] > '8') return std::nullopt;
  // MIDI numbering, with A4 at 69. C#3 gives 12 * 4 + 1 = 49, twenty semitones below A4, so about
  // 138.6 Hz.
  const int midi = 12 * (text[i] - '0' + 1) + semitone;
  return 440.0 * Exp2((midi - 69) / 12.0);
}

// Serves for a single Run: seen_, spec_ and layer_lines_ are not cleared, so a second one would
// meet the settings and layers of the first.
class RecipeParser {
 public:
  RecipeParser(Diagnostics& diag) : diag_(diag) {}

  // Reads the statements first and weighs them against one another afterwards, so `length` may
  // stand before `rate`. A line needs at least one token, since front() is taken without a test.
  bool Run(const std::vector<RecipeLine>& lines, int line, int column, Instrument& instrument) {
    // Also tells whether a loop was asked for, so `loop 0` still loops the whole sound.
    std::optional<int> loop_line;
    double loop_seconds = 0;
    int loop_column = 0;
    std::optional<double> length_seconds;
    for (const RecipeLine& recipe_line : lines) {
      line_ = recipe_line.line;
      tokens_ = &recipe_line.tokens;
      const Token& head = tokens_->front();
      const std::string& word = head.text;
      if (head.kind != TokenKind::kWord) return Fail(head, "expected a recipe statement");
      // Layers may repeat, so they branch off before the duplicate test.
      if (word == "osc" || word == "noise") {
        if (!ParseLayer()) return false;
        continue;
      }
      if (std::find(seen_.begin(), seen_.end(), word) != seen_.end()) {
        return Fail(head, "second `" + word + "` line in this recipe");
      }
      seen_.push_back(word);
      if (word == "rate") {
        auto rate = SingleValue("rate HZ");
        if (!rate) return false;
        auto value = ParseDecimal(rate->text);
        if (!value || *value < kMinSampleRate || *value > kMaxSampleRate) {
          return Fail(*rate, "rate must be a whole number of samples per second, 2000..44100");
        }
        spec_.rate = static_cast<int>(*value);
      } else if (word == "length") {
        auto value = SingleReal("length SECONDS", 0.0, 10.0);
        if (!value) return false;
        length_seconds = *value;
        // Kept because the length is judged after the last line, when line_ has moved on.
        length_column_ = head.column;
        length_line_ = line_;
      } else if (word == "loop") {
        auto value = SingleReal("loop SECONDS", 0.0, 10.0);
        if (!value) return false;
        loop_line = line_;
        loop_column = (*tokens_)[1].column;
        loop_seconds = *value;
      } else if (word == "drive") {
        auto value = SingleReal("drive AMOUNT", 1.0, 50.0);
        if (!value) return false;
        spec_.drive = *value;
      } else if (word == "peak") {
        auto value = SingleReal("peak FRACTION", 0.01, 1.0);
        if (!value) return false;
        spec_.peak = *value;
      } else {
        return Fail(head, "unknown recipe statement " + Quoted(word) +
                              " (expected rate, length, loop, osc, noise, drive, peak or end)");
      }
    }
    if (!length_seconds) return diag_.Fail(line, column, "the recipe needs a `length SECONDS` line");
    if (spec_.layers.empty())
      return diag_.Fail(line, column, "the recipe has no sound: add an `osc` or `noise` line");
    // Whole 16-bit words, as the module stores them.
    const long samples = (RoundToLong(*length_seconds * spec_.rate) + 1) / 2 * 2;
    // At rate 16574, `length 0.1` is 1657.4 samples, rounded to 1657 and then up to 1658. `length
    // 0` is refused here.
    if (samples < 2 || samples > kMaxSampleBytes) {
      return diag_.Fail(length_line_, length_column_,
                        "the sound is " + std::to_string(samples) +
                            " samples long; a module sample holds 2.." + std::to_string(kMaxSampleBytes));
    }
    spec_.length = static_cast<int>(samples);
    if (loop_line) {
      // Rounded up to a whole word, so the loop never starts before the time written.
      const long start = (RoundToLong(loop_seconds * spec_.rate) + 1) / 2 * 2;
      // Both numbers are even, so a sound of 1658 samples can loop from 1654 at the latest.
      if (spec_.length - start < 4) {
        return diag_.Fail(*loop_line, loop_column,
                          "the loop must start at least 4 samples before the end of the sound (" +
                              Seconds(static_cast<double>(spec_.length) / spec_.rate) + ")");
      }
      // A loop only repeats cleanly once nothing in the sound changes any more.
      for (size_t i = 0; i < spec_.layers.size(); ++i) {
        const double settled = spec_.layers[i].SettledAt();
        // Half a sample of slack absorbs rounding. At rate 16574 `loop 0.05` starts at sample 830;
        // a layer settling at 0.0501 s, sample 830.4, passes, while 0.0502 s, sample 832.0, is
        // refused.
        if (settled * spec_.rate > start + 0.5) {
          return diag_.Fail(*loop_line, loop_column,
                            "the loop starts at " + Seconds(static_cast<double>(start) / spec_.rate) +
                                ", but the layer on line " + std::to_string(layer_lines_[i]) +
                                " still changes until " + Seconds(settled));
        }
      }
      // May lengthen the sound, so it must come before loop_length is worked out and before
      // RenderSound.
      if (!FitLoop(start, *loop_line, loop_column)) return false;
      spec_.loop_start = static_cast<int>(start);
      instrument.looped = true;
      instrument.loop_start = static_cast<uint32_t>(start);
      instrument.loop_length = static_cast<uint32_t>(spec_.length - start);
    }
    instrument.sample = RenderSound(spec_);
    return true;
  }

 private:
  // Hands on the result of diag_.Fail, so a caller can report and stop in one return. The line
  // comes from line_, which Run sets.
  bool Fail(const Token& token, std::string_view message) { return diag_.Fail(line_, token.column, message); }
  bool FailAt(int column, std::string_view message) { return diag_.Fail(line_, column, message); }

  // A surplus is marked at the first extra token, a missing value at the statement word. nullptr
  // means the fault is already recorded; otherwise the pointer leads into the current line's
  // tokens.
  const Token* SingleValue(std::string_view usage) {
    if (tokens_->size() != 2) {
      const Token& at = tokens_->size() > 2 ? (*tokens_)[2] : tokens_->front();
      Fail(at, "expected `" + std::string(usage) + "`");
      return nullptr;
    }
    return &(*tokens_)[1];
  }

  // Both bounds are allowed values. A quoted string is refused even when it holds a number.
  std::optional<double> Real(const Token& token, std::string_view what, double low, double high) {
    auto value = token.kind == TokenKind::kWord ? ParseReal(token.text) : std::nullopt;
    if (!value) {
      Fail(token, "expected " + std::string(what) + " as a number, got " + Quoted(token.text));
      return std::nullopt;
    }
    if (*value < low || *value > high) {
      Fail(token, std::string(what) + " " + token.text + " is outside " + Number(low) + ".." + Number(high));
      return std::nullopt;
    }
    return value;
  }

  // Trims the six decimals of to_string: `0.300000` becomes `0.3`, and `10.000000` becomes `10.`
  // and then `10`. The point stops the trimming before it reaches the zeros of a whole number.
  static std::string Number(double v) {
    std::string text = std::to_string(v);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
  }

  std::optional<double> SingleReal(std::string_view usage, double low, double high) {
    const Token* token = SingleValue(usage);
    if (!token) return std::nullopt;
    return Real(*token, tokens_->front().text, low, high);
  }

  // "A->B" or "A" (then from = to).
  bool ParseRange(const KeyValue& kv, double low, double high, bool pitch_names, Sweep& out) {
    // In `lowpass=800->200` the arrow is at 3, so the second number starts 5 characters into the
    // value and its token gets value_column + 5. out.time is left alone; ParseLayer sets it from
    // glide or sweep.
    const size_t arrow = kv.value.find("->");
    const std::string first = kv.value.substr(0, arrow);
    Token from_token{TokenKind::kWord, first, kv.value_column};
    auto from = Frequency(from_token, kv.key, low, high, pitch_names);
    if (!from) return false;
    out.from = out.to = *from;
    if (arrow != std::string::npos) {
      Token to_token{TokenKind::kWord, kv.value.substr(arrow + 2),
                     kv.value_column + static_cast<int>(arrow) + 2};
      auto to = Frequency(to_token, kv.key, low, high, pitch_names);
      if (!to) return false;
      out.to = *to;
    }
    return true;
  }

  std::optional<double> Frequency(const Token& token, std::string_view what, double low, double high,
                                  bool pitch_names) {
    // A pitch name skips the range check. The lowest and highest names, `Cb0` at about 15.4 Hz and
    // `B#8` at about 8372 Hz, lie within the 1..20000 that freq allows.
    if (pitch_names) {
      if (auto pitch = ParsePitchName(token.text)) return pitch;
    }
    return Real(token, what, low, high);
  }

  // Collects the options in any order, then checks how they combine. The layer joins spec_ at the
  // very end, so a refused line leaves nothing half-filled there.
  bool ParseLayer() {
    const Token& head = tokens_->front();
    Layer layer;
    size_t first_option = 1;
    if (head.text == "noise") {
      layer.source = LayerSource::kNoise;
    } else {
      if (tokens_->size() < 2) return Fail(head, "expected `osc sine|square|saw|triangle freq=...`");
      const std::string& wave = (*tokens_)[1].text;
      if (wave == "sine")
        layer.source = LayerSource::kSine;
      else if (wave == "square")
        layer.source = LayerSource::kSquare;
      else if (wave == "saw")
        layer.source = LayerSource::kSaw;
      else if (wave == "triangle")
        layer.source = LayerSource::kTriangle;
      else
        return Fail((*tokens_)[1],
                    "unknown oscillator " + Quoted(wave) + " (expected sine, square, saw or triangle)");
      first_option = 2;
    }
    const bool is_osc = layer.source != LayerSource::kNoise;
    bool freq_given = false;
    // Held aside as optionals because `glide=0` differs from no glide, and because sweep or q may
    // be written before the filter they apply to.
    std::optional<double> glide, filter_sweep, q;
    std::vector<std::string> keys;
    for (size_t i = first_option; i < tokens_->size(); ++i) {
      const Token& token = (*tokens_)[i];
      auto kv = SplitKeyValue(token);
      if (!kv) return Fail(token, "expected key=value, got " + Quoted(token.text));
      if (std::find(keys.begin(), keys.end(), kv->key) != keys.end()) {
        return FailAt(kv->key_column, "`" + kv->key + "` is given twice");
      }
      keys.push_back(kv->key);
      const Token value{TokenKind::kWord, kv->value, kv->value_column};
      const std::string& key = kv->key;
      std::optional<double> number;
      auto real = [&](double low, double high) {
        number = Real(value, key, low, high);
        return number.has_value();
      };
      // Tested before the value is read, so `noise freq=abc` is told that freq is out of place,
      // not that abc is no number.
      const bool osc_only = key == "freq" || key == "glide" || key == "width" || key == "phase" ||
                            key == "unison" || key == "detune";
      if (osc_only && !is_osc)
        return FailAt(kv->key_column, "`" + key + "` belongs to an oscillator, not to noise");
      if (key == "seed" && is_osc)
        return FailAt(kv->key_column, "`seed` belongs to noise, not to an oscillator");
      if (key == "freq") {
        if (!ParseRange(*kv, 1.0, 20000.0, true, layer.freq)) return false;
        freq_given = true;
      } else if (key == "glide") {
        if (!real(0.0, 10.0)) return false;
        glide = number;
      } else if (key == "level") {
        if (!real(0.0, 1.0)) return false;
        layer.level = *number;
      } else if (key == "width") {
        if (layer.source != LayerSource::kSquare)
          return FailAt(kv->key_column, "`width` belongs to a square");
        if (!real(0.01, 0.99)) return false;
        layer.width = *number;
      } else if (key == "phase") {
        if (!real(0.0, 1.0)) return false;
        layer.phase = *number;
      } else if (key == "unison") {
        auto n = ParseDecimal(kv->value);
        if (!n || *n < 1 || *n > 8) return Fail(value, "unison must be a whole number of voices, 1..8");
        layer.unison = static_cast<int>(*n);
      } else if (key == "detune") {
        if (!real(0.0, 100.0)) return false;
        layer.detune = *number;
      } else if (key == "seed") {
        auto n = ParseDecimal(kv->value);
        if (!n || *n < 1) return Fail(value, "seed must be a whole number from 1");
        layer.seed = static_cast<uint32_t>(*n);
      } else if (key == "attack") {
        if (!real(0.0, 10.0)) return false;
        layer.envelope.attack = *number;
      } else if (key == "hold") {
        if (!real(0.0, 10.0)) return false;
        layer.envelope.hold = *number;
      } else if (key == "decay") {
        if (!real(0.0, 10.0)) return false;
        layer.envelope.decay = *number;
      } else if (key == "sustain") {
        if (!real(0.0, 1.0)) return false;
        layer.envelope.sustain = *number;
      } else if (key == "curve") {
        if (!real(0.0, 20.0)) return false;
        layer.envelope.curve = *number;
      } else if (key == "lowpass" || key == "highpass") {
        FilterSpec filter;
        if (!ParseRange(*kv, 10.0, 20000.0, false, filter.cutoff)) return false;
        (key == "lowpass" ? layer.lowpass : layer.highpass) = filter;
      } else if (key == "sweep") {
        if (!real(0.0, 10.0)) return false;
        filter_sweep = number;
      } else if (key == "q") {
        if (!real(0.3, 20.0)) return false;
        q = number;
      } else {
        return FailAt(
            kv->key_column,
            "unknown layer setting `" + key +
                "` (expected freq, glide, level, width, phase, unison, detune, seed, attack, hold, decay, "
                "sustain, curve, lowpass, highpass, sweep, q)");
      }
    }
    if (is_osc && !freq_given) return FailAt(head.column, "the oscillator needs freq=HZ (or freq=FROM->TO)");
    // The ends decide, not the arrow: `freq=440->440` counts as steady and may not have a glide.
    const bool freq_sweeps = layer.freq.from != layer.freq.to;
    if (freq_sweeps != glide.has_value()) {
      return FailAt(head.column, freq_sweeps ? "a pitch sweep freq=FROM->TO needs glide=SECONDS"
                                             : "glide=... needs a pitch sweep freq=FROM->TO");
    }
    if (glide) layer.freq.time = *glide;
    const bool filter_sweeps = (layer.lowpass && layer.lowpass->cutoff.from != layer.lowpass->cutoff.to) ||
                               (layer.highpass && layer.highpass->cutoff.from != layer.highpass->cutoff.to);
    if (filter_sweeps != filter_sweep.has_value()) {
      return FailAt(head.column,
                    filter_sweeps ? "a filter sweep FROM->TO needs sweep=SECONDS"
                                  : "sweep=... needs a filter sweep lowpass=FROM->TO or highpass=FROM->TO");
    }
    if (q && !layer.lowpass && !layer.highpass)
      return FailAt(head.column, "q=... needs a lowpass or highpass");
    // sweep and q are shared. With `lowpass=800->200 highpass=50 sweep=0.5 q=2` both filters get
    // time 0.5 and q 2, though just the lowpass moves.
    for (auto* filter : {&layer.lowpass, &layer.highpass}) {
      if (!*filter) continue;
      if (filter_sweep) (*filter)->cutoff.time = *filter_sweep;
      if (q) (*filter)->q = *q;
    }
    if (layer.unison == 1 && layer.detune != 0)
      return FailAt(head.column, "detune=... needs unison=2 or more");
    // The two vectors grow together, so one index names the same layer in both; Run needs that to
    // report the line of a layer that settles too late.
    spec_.layers.push_back(layer);
    layer_lines_.push_back(line_);
    return true;
  }

  // A loop holds whole cycles of every pitch only if its length fits them all,
  // and SnapToLoop moves each pitch to the nearest fit. So the end of the
  // sound is moved forward, word by word, to the first length at which no
  // oscillator moves by more than kLoopPitchToleranceCents.
  bool FitLoop(long start, int loop_line, int loop_column) {
    constexpr double kLoopPitchToleranceCents = 1.0;
    // The search ends after one second of extra samples, or sooner at the size limit of a module
    // sample.
    const long longest_extra = std::min<long>(spec_.rate, kMaxSampleBytes - spec_.length);
    for (long extra = 0; extra <= longest_extra; extra += 2) {
      // The start stays put and the end moves by 2, which keeps the length even. At rate 16574 a
      // 440 Hz oscillator makes 21.98 cycles in 828 samples; snapping to 22 is 1.5 cents off, so
      // the search goes on to 866 samples, where 23 cycles are 0.7 cents off.
      const int loop_length = static_cast<int>(spec_.length - start + extra);
      double worst = 0;
      for (const Layer& layer : spec_.layers) {
        // Noise has no pitch to fit. With noise alone, worst stays 0 and the length is kept as it
        // is.
        if (layer.source == LayerSource::kNoise) continue;
        // The final pitch is the one to fit, as Run has already refused layers that settle after
        // the loop starts.
        const double snapped = SnapToLoop(layer.freq.to, spec_.rate, loop_length);
        worst = std::max(worst, std::fabs(1200.0 * Log2(snapped / layer.freq.to)));
      }
      if (worst <= kLoopPitchToleranceCents) {
        spec_.length += static_cast<int>(extra);
        return true;
      }
    }
    return diag_.Fail(loop_line, loop_column,
                      "no loop length up to the module's limit fits every oscillator's pitch within 1 cent");
  }

  Diagnostics& diag_;
  SoundSpec spec_;
  int line_ = 0;
  const std::vector<Token>* tokens_ = nullptr;
  std::vector<std::string> seen_;
  std::vector<int> layer_lines_;
  int length_line_ = 0;
  int length_column_ = 0;
};

}  // namespace

bool RenderRecipe(const std::vector<RecipeLine>& lines, int line, int column, Instrument& instrument,
                  Diagnostics& diag) {
  return RecipeParser(diag).Run(lines, line, column, instrument);
}

}  // namespace composer
