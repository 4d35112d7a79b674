#include "tools/composer/score_parser.h"

#include <algorithm>
#include <functional>

#include "tools/composer/diagnostics.h"
#include "tools/composer/notes.h"
#include "tools/composer/recipe.h"
#include "tools/composer/score_lexer.h"
#include "tools/composer/text_values.h"
#include "tools/composer/waves.h"

namespace composer {
namespace {

struct Place {
  int line = 0;
  int column = 0;
};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

class ScoreParser {
 public:
  ScoreParser(std::string_view text, std::string_view file_name) : text_(text), diag_(file_name) {}

  ParseOutcome Run() {
    size_t start = 0;
    int line_number = 0;
    while (start <= text_.size() && !diag_.failed()) {
      size_t end = text_.find('\n', start);
      if (end == std::string_view::npos) end = text_.size();
      ++line_number;
      ParseLine(line_number, text_.substr(start, end - start));
      start = end + 1;
    }
    if (!diag_.failed()) Finish();
    return {std::move(score_), diag_.error()};
  }

 private:
  void ParseLine(int line, std::string_view text) {
    LexedLine lexed = LexLine(text);
    if (!lexed.error.empty()) {
      diag_.Fail(line, lexed.error_column, lexed.error);
      return;
    }
    if (recipe_) {
      if (lexed.tokens.size() == 1 && lexed.tokens[0].kind == TokenKind::kWord &&
          lexed.tokens[0].text == "end") {
        CloseRecipe();
      } else if (!lexed.tokens.empty()) {
        recipe_->lines.push_back({line, std::move(lexed.tokens)});
      }
      return;
    }
    if (lexed.tokens.empty()) return;
    line_ = line;
    tokens_ = std::move(lexed.tokens);
    const Token& head = tokens_[0];
    if (head.kind != TokenKind::kWord) {
      Fail(head, "expected a keyword or a row number at the start of the line");
      return;
    }
    if (!head.text.empty() && head.text[0] >= '0' && head.text[0] <= '9') {
      ParseRow();
      return;
    }
    static const std::vector<std::pair<std::string_view, void (ScoreParser::*)()>> kDirectives = {
        {"title", &ScoreParser::ParseTitle},     {"signature", &ScoreParser::ParseSignature},
        {"restart", &ScoreParser::ParseRestart}, {"songlength", &ScoreParser::ParseSongLength},
        {"order", &ScoreParser::ParseOrder},     {"instrument", &ScoreParser::ParseInstrument},
        {"pattern", &ScoreParser::ParsePattern},
    };
    for (const auto& [name, handler] : kDirectives) {
      if (head.text == name) {
        if (name != "pattern") pattern_ = nullptr;  // a directive ends the rows of a pattern
        (this->*handler)();
        return;
      }
    }
    if (head.text == "end") {
      Fail(head, "`end` without an open recipe");
      return;
    }
    Fail(head, "unknown keyword " + Quoted(head.text) +
                   " (expected title, signature, restart, songlength, order, instrument, pattern or a row)");
  }

  bool Fail(const Token& token, std::string_view message) { return diag_.Fail(line_, token.column, message); }
  bool FailAt(int column, std::string_view message) { return diag_.Fail(line_, column, message); }
  bool FailAfterLast(std::string_view message) {
    const Token& last = tokens_.back();
    return FailAt(
        last.column + static_cast<int>(last.text.size()) + (last.kind == TokenKind::kString ? 2 : 0),
        message);
  }

  // A directive that may appear once: remembers where it was first seen.
  bool Once(std::optional<int>& seen) {
    if (seen)
      return Fail(tokens_[0], "second `" + tokens_[0].text + "` line (the first is on line " +
                                  std::to_string(*seen) + ")");
    seen = line_;
    return true;
  }

  bool ExpectCount(size_t count, std::string_view usage) {
    if (tokens_.size() < count) return FailAfterLast("missing value: expected `" + std::string(usage) + "`");
    if (tokens_.size() > count)
      return Fail(tokens_[count],
                  "unexpected " + Quoted(tokens_[count].text) + ": expected `" + std::string(usage) + "`");
    return true;
  }

  std::optional<long> Integer(const Token& token, long low, long high, std::string_view what) {
    std::optional<long> value = token.kind == TokenKind::kWord ? ParseDecimal(token.text) : std::nullopt;
    if (!value) {
      Fail(token, "expected " + std::string(what) + " as a decimal number, got " + Quoted(token.text));
      return std::nullopt;
    }
    if (*value < low || *value > high) {
      Fail(token, std::string(what) + " " + std::to_string(*value) + " is outside " + std::to_string(low) +
                      ".." + std::to_string(high));
      return std::nullopt;
    }
    return value;
  }

  void ParseTitle() {
    if (!Once(title_seen_) || !ExpectCount(2, "title \"name\"")) return;
    const Token& name = tokens_[1];
    if (name.kind != TokenKind::kString) {
      Fail(name, "the title must be a quoted string");
    } else if (name.text.size() > kModuleTitleBytes) {
      Fail(name, "title is " + std::to_string(name.text.size()) + " characters long; at most 20 fit");
    } else if (CheckPrintable(name)) {
      score_.title = name.text;
    }
  }

  bool CheckPrintable(const Token& token) {
    for (size_t i = 0; i < token.text.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(token.text[i]);
      if (c < 0x20 || c > 0x7E) {
        return FailAt(token.column + 1 + static_cast<int>(i),
                      "only printable ASCII characters fit in a name");
      }
    }
    return true;
  }

  void ParseSignature() {
    if (!Once(signature_seen_) || !ExpectCount(2, "signature M.K.|FLT4|6CHN|8CHN|OCTA|none")) return;
    if (first_body_line_) {
      Fail(tokens_[0], "`signature` must come before the first instrument and pattern (line " +
                           std::to_string(*first_body_line_) + ")");
      return;
    }
    const Layout* layout = FindLayout(tokens_[1].text);
    if (!layout || tokens_[1].kind != TokenKind::kWord) {
      Fail(tokens_[1], "unknown signature " + Quoted(tokens_[1].text) +
                           " (expected M.K., FLT4, 6CHN, 8CHN, OCTA or none)");
      return;
    }
    score_.layout = layout;
  }

  void ParseRestart() {
    if (!Once(restart_seen_) || !ExpectCount(2, "restart N")) return;
    if (auto value = Integer(tokens_[1], 0, 255, "restart position"))
      score_.restart = static_cast<uint8_t>(*value);
  }

  void ParseSongLength() {
    if (!Once(song_length_seen_) || !ExpectCount(2, "songlength N")) return;
    if (auto value = Integer(tokens_[1], 0, 255, "song length"))
      score_.song_length = static_cast<uint8_t>(*value);
  }

  void ParseOrder() {
    if (tokens_.size() < 2) {
      FailAfterLast("`order` needs at least one pattern number");
      return;
    }
    for (size_t i = 1; i < tokens_.size(); ++i) {
      auto pattern = Integer(tokens_[i], 0, 255, "pattern number");
      if (!pattern) return;
      if (score_.orders.size() == kOrderListEntries) {
        Fail(tokens_[i], "the order list is full: it holds 128 entries");
        return;
      }
      score_.orders.push_back(static_cast<uint8_t>(*pattern));
      order_places_.push_back({line_, tokens_[i].column});
    }
  }

  void MarkBody() {
    if (!first_body_line_) first_body_line_ = line_;
  }

  void ParsePattern() {
    MarkBody();
    if (!ExpectCount(2, "pattern N")) return;
    auto number = Integer(tokens_[1], 0, 255, "pattern number");
    if (!number) return;
    if (pattern_places_.count(*number)) {
      Fail(tokens_[1], "pattern " + std::to_string(*number) + " is already defined on line " +
                           std::to_string(pattern_places_[*number].line));
      return;
    }
    pattern_places_[*number] = {line_, tokens_[1].column};
    pattern_ = &score_.patterns[*number];
    pattern_->assign(static_cast<size_t>(kRowsPerPattern * score_.layout->channel_count), Cell{});
    last_row_ = -1;
  }

  void ParseRow() {
    if (!pattern_) {
      Fail(tokens_[0], "row line outside a pattern (start one with `pattern N`)");
      return;
    }
    auto row = ParseDecimal(tokens_[0].text);
    if (!row) {
      Fail(tokens_[0], "expected a row number 00..63, got " + Quoted(tokens_[0].text));
      return;
    }
    if (*row > kRowsPerPattern - 1) {
      Fail(tokens_[0], "row " + std::to_string(*row) + " is beyond the last row, 63");
      return;
    }
    if (*row <= last_row_) {
      Fail(tokens_[0], "row " + std::to_string(*row) + " comes after row " + std::to_string(last_row_) +
                           "; rows must increase");
      return;
    }
    last_row_ = static_cast<int>(*row);
    const int channels = score_.layout->channel_count;
    // Cells are groups of three fields separated by bars.
    size_t i = 1;
    int channel = 0;
    while (i < tokens_.size()) {
      if (channel == channels) {
        Fail(tokens_[i], "this row has more than " + std::to_string(channels) + " cells; the " +
                             std::string(score_.layout->name) + " layout has " + std::to_string(channels) +
                             " channels");
        return;
      }
      std::vector<const Token*> fields;
      while (i < tokens_.size() && tokens_[i].kind != TokenKind::kBar) fields.push_back(&tokens_[i++]);
      const int column = fields.empty() ? (i < tokens_.size() ? tokens_[i].column : 0) : fields[0]->column;
      if (fields.size() != 3) {
        if (fields.size() > 3) {
          Fail(*fields[3], "a cell has three fields (note, instrument, effect); is a `|` missing?");
        } else {
          FailAt(column, "cell " + std::to_string(channel + 1) +
                             " is incomplete: expected note, instrument and effect, like `C-2 01 A08` or "
                             "`--- .. ...`");
        }
        return;
      }
      Cell cell;
      if (!ParseNote(*fields[0], cell) || !ParseInstrumentField(*fields[1], cell) ||
          !ParseEffect(*fields[2], cell)) {
        return;
      }
      (*pattern_)[static_cast<size_t>(last_row_ * channels + channel)] = cell;
      ++channel;
      if (i < tokens_.size()) {
        ++i;  // the bar
        if (i == tokens_.size()) {
          FailAfterLast("a `|` must be followed by a cell");
          return;
        }
      }
    }
  }

  bool ParseNote(const Token& token, Cell& cell) {
    const std::string& text = token.text;
    if (text == "---") return true;
    if (auto note = ParseNoteName(text)) {
      cell.period = NotePeriod(*note);
      return true;
    }
    if (text.size() > 1 && text[0] == 'p') {
      auto period = ParseDecimal(text.substr(1));
      if (period && text[1] != '-' && text[1] != '+') {
        if (*period > 4095)
          return Fail(token, "period " + std::to_string(*period) + " does not fit in 12 bits");
        cell.period = static_cast<uint16_t>(*period);
        return true;
      }
    }
    if (text.size() == 3 && std::string_view("CDEFGAB").find(text[0]) != std::string_view::npos &&
        (text[1] == '-' || text[1] == '#') && text[2] >= '0' && text[2] <= '9') {
      if (text[1] == '#' && (text[0] == 'E' || text[0] == 'B')) {
        return Fail(token, "there is no note " + Quoted(text) + "; write " + (text[0] == 'E' ? "F-" : "C-") +
                               std::string(1, text[0] == 'E' ? text[2] : static_cast<char>(text[2] + 1)) +
                               " instead");
      }
      return Fail(token, "octave " + std::string(1, text[2]) + " of " + Quoted(text) +
                             " is outside the module's octaves 1..3");
    }
    return Fail(token, "expected a note such as C-2, C#2, --- or p428, got " + Quoted(text));
  }

  bool ParseInstrumentField(const Token& token, Cell& cell) {
    if (token.text == ".." || token.text == "00") return true;
    auto number = ParseHex(token.text, 2);
    if (!number)
      return Fail(token, "expected an instrument number as two hex digits or .., got " + Quoted(token.text));
    if (*number > static_cast<unsigned>(score_.layout->instrument_count)) {
      return Fail(token, "instrument " + token.text + " is beyond the " +
                             std::to_string(score_.layout->instrument_count) + " instruments of the " +
                             std::string(score_.layout->name) + " layout");
    }
    cell.instrument = static_cast<uint8_t>(*number);
    if (!instrument_uses_.count(*number)) instrument_uses_[*number] = {line_, token.column};
    return true;
  }

  bool ParseEffect(const Token& token, Cell& cell) {
    if (token.text == "...") return true;
    auto effect = ParseHex(token.text, 3);
    if (!effect) {
      return Fail(token, "expected an effect as three hex digits (effect and parameter) or ..., got " +
                             Quoted(token.text));
    }
    cell.effect = static_cast<uint8_t>(*effect >> 8);
    cell.param = static_cast<uint8_t>(*effect);
    return true;
  }

  void ParseInstrument() {
    MarkBody();
    if (tokens_.size() < 3) {
      FailAfterLast("expected `instrument N \"name\" ...`");
      return;
    }
    auto number = Integer(tokens_[1], 1, score_.layout->instrument_count, "instrument number");
    if (!number) return;
    if (instrument_places_.count(*number)) {
      Fail(tokens_[1], "instrument " + std::to_string(*number) + " is already defined on line " +
                           std::to_string(instrument_places_[*number].line));
      return;
    }
    instrument_places_[*number] = {line_, tokens_[1].column};
    const Token& name = tokens_[2];
    if (name.kind != TokenKind::kString) {
      Fail(name, "expected the instrument's name as a quoted string");
      return;
    }
    if (name.text.size() > kInstrumentNameBytes) {
      Fail(name,
           "instrument name is " + std::to_string(name.text.size()) + " characters long; at most 22 fit");
      return;
    }
    if (!CheckPrintable(name)) return;
    Instrument instrument;
    instrument.name = name.text;

    bool recipe = tokens_.back().kind == TokenKind::kWord && tokens_.back().text == "recipe";
    const size_t option_end = tokens_.size() - (recipe ? 1 : 0);
    std::optional<Wave> wave;
    long cycle = 32, length = -1, amplitude = 127;
    std::optional<std::pair<long, long>> loop;
    const Token* loop_token = nullptr;
    std::vector<std::string> seen;
    for (size_t i = 3; i < option_end; ++i) {
      const Token& token = tokens_[i];
      auto kv = SplitKeyValue(token);
      if (!kv) {
        Fail(token,
             "expected key=value (wave, cycle, length, loop, volume, finetune, amplitude) or `recipe`, got " +
                 Quoted(token.text));
        return;
      }
      if (std::find(seen.begin(), seen.end(), kv->key) != seen.end()) {
        FailAt(kv->key_column, "`" + kv->key + "` is given twice");
        return;
      }
      seen.push_back(kv->key);
      Token value{TokenKind::kWord, kv->value, kv->value_column};
      const bool wave_key = kv->key == "wave" || kv->key == "cycle" || kv->key == "length" ||
                            kv->key == "loop" || kv->key == "amplitude";
      if (recipe && wave_key) {
        FailAt(kv->key_column,
               "`" + kv->key + "` belongs to a wave instrument; a recipe sets its sound inside");
        return;
      }
      if (kv->key == "wave") {
        wave = ParseWave(kv->value);
        if (!wave) {
          Fail(value, "unknown wave " + Quoted(kv->value) +
                          " (expected sine, square, saw, triangle, noise or silence)");
          return;
        }
      } else if (kv->key == "cycle") {
        auto v = Integer(value, 1, kMaxSampleBytes, "cycle");
        if (!v) return;
        cycle = *v;
      } else if (kv->key == "length") {
        auto v = Integer(value, 0, kMaxSampleBytes, "sample length");
        if (!v) return;
        if (*v % 2 != 0) {
          Fail(value, "sample length " + std::to_string(*v) + " is odd; modules store whole 16-bit words");
          return;
        }
        length = *v;
      } else if (kv->key == "amplitude") {
        auto v = Integer(value, 0, 127, "amplitude");
        if (!v) return;
        amplitude = *v;
      } else if (kv->key == "volume") {
        auto v = Integer(value, 0, 64, "volume");
        if (!v) return;
        instrument.volume = static_cast<uint8_t>(*v);
      } else if (kv->key == "finetune") {
        auto v = Integer(value, -8, 7, "finetune");
        if (!v) return;
        instrument.finetune = static_cast<uint8_t>(*v & 0x0F);
      } else if (kv->key == "loop") {
        loop_token = &tokens_[i];
        if (kv->value == "none") continue;
        const size_t comma = kv->value.find(',');
        if (comma == std::string::npos) {
          Fail(value, "expected loop=start,length in bytes or loop=none");
          return;
        }
        Token start_token{TokenKind::kWord, kv->value.substr(0, comma), value.column};
        Token length_value{TokenKind::kWord, kv->value.substr(comma + 1),
                           value.column + static_cast<int>(comma) + 1};
        auto start = Integer(start_token, 0, kMaxSampleBytes, "loop start");
        if (!start) return;
        auto size = Integer(length_value, 0, kMaxSampleBytes, "loop length");
        if (!size) return;
        if (!score_.layout->signature.empty() && (*start % 2 != 0 || *size % 2 != 0)) {
          Fail(value, "loop start and length must be even: this layout stores them in words");
          return;
        }
        loop = {*start, *size};
      } else {
        FailAt(kv->key_column, "unknown instrument setting `" + kv->key +
                                   "` (expected wave, cycle, length, loop, volume, finetune, amplitude)");
        return;
      }
    }
    if (recipe) {
      recipe_ = OpenRecipe{*number, std::move(instrument), line_, tokens_.back().column, {}};
      return;
    }
    if (!wave) {
      FailAfterLast("the instrument needs wave=... and length=..., or `recipe` and a recipe block");
      return;
    }
    if (length < 0) {
      FailAfterLast("the instrument needs length=... (bytes, even)");
      return;
    }
    instrument.sample =
        RenderWave(*wave, static_cast<int>(cycle), static_cast<int>(length), static_cast<int>(amplitude));
    if (loop) {
      if (loop->first + loop->second > length) {
        FailAt(SplitKeyValue(*loop_token)->value_column,
               "loop " + std::to_string(loop->first) + "," + std::to_string(loop->second) + " ends at byte " +
                   std::to_string(loop->first + loop->second) + ", beyond the sample's length " +
                   std::to_string(length));
        return;
      }
      instrument.looped = true;
      instrument.loop_start = static_cast<uint32_t>(loop->first);
      instrument.loop_length = static_cast<uint32_t>(loop->second);
    }
    score_.instruments[*number - 1] = std::move(instrument);
  }

  void CloseRecipe() {
    OpenRecipe recipe = std::move(*recipe_);
    recipe_.reset();
    if (!RenderRecipe(recipe.lines, recipe.line, recipe.column, recipe.instrument, diag_)) return;
    score_.instruments[recipe.number - 1] = std::move(recipe.instrument);
  }

  void Finish() {
    if (recipe_) {
      diag_.Fail(recipe_->line, recipe_->column, "recipe is not closed with `end`");
      return;
    }
    if (score_.orders.empty()) {
      diag_.Fail(1, 1, "the score has no `order` line; a module needs at least one order entry");
      return;
    }
    const int highest = *std::max_element(score_.orders.begin(), score_.orders.end());
    for (size_t i = 0; i < score_.orders.size(); ++i) {
      if (!score_.patterns.count(score_.orders[i])) {
        diag_.Fail(order_places_[i].line, order_places_[i].column,
                   "pattern " + std::to_string(score_.orders[i]) + " is in the order list but never defined");
        return;
      }
    }
    for (const auto& [number, place] : pattern_places_) {
      if (number > highest) {
        diag_.Fail(place.line, place.column,
                   "pattern " + std::to_string(number) +
                       " would be lost: the highest pattern in the order list is " + std::to_string(highest));
        return;
      }
    }
    for (const auto& [number, place] : instrument_uses_) {
      if (!score_.instruments[number - 1]) {
        char hex[3] = {"0123456789ABCDEF"[number >> 4], "0123456789ABCDEF"[number & 15], 0};
        diag_.Fail(
            place.line, place.column,
            "instrument " + std::string(hex) + " (" + std::to_string(number) + ") is used but never defined");
        return;
      }
    }
  }

  struct OpenRecipe {
    long number;
    Instrument instrument;
    int line;
    int column;
    std::vector<RecipeLine> lines;
  };

  std::string_view text_;
  Diagnostics diag_;
  Score score_;
  int line_ = 0;
  std::vector<Token> tokens_;
  std::optional<int> title_seen_, signature_seen_, restart_seen_, song_length_seen_, first_body_line_;
  std::vector<Place> order_places_;
  std::map<long, Place> pattern_places_;
  std::map<long, Place> instrument_places_;
  std::map<unsigned, Place> instrument_uses_;
  std::vector<Cell>* pattern_ = nullptr;
  int last_row_ = -1;
  std::optional<OpenRecipe> recipe_;
};

}  // namespace

ParseOutcome ParseScore(std::string_view text, std::string_view file_name) {
  return ScoreParser(text, file_name).Run();
}

}  // namespace composer
