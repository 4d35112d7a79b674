/*
 * Reads a score line by line and builds a Score, or stops at the first fault with its line and
 * column. Run cuts the text into lines, LexLine makes tokens of them, and ParseLine passes these
 * to the method for their keyword, to ParseRow, or into the recipe being collected. Some state
 * carries over between lines: the current pattern with its last row, or a recipe not yet closed.
 * Checks that need the whole score wait for Finish, which points at faults through the places
 * noted on the way.
 */
#include "tools/composer/score_parser.h"

#include <algorithm>
#include <functional>

#include "tools/composer/diagnostics.h"
#include "tools/composer/instrument_parser.h"
#include "tools/composer/line_reader.h"
#include "tools/composer/module_writer.h"
#include "tools/composer/notes.h"
#include "tools/composer/recipe.h"
#include "tools/composer/score_lexer.h"
#include "tools/composer/text_values.h"

namespace composer {
namespace {

// Where something was written, kept so that a check made after the last line can still point at
// it.
struct Place {
  int line = 0;
  int column = 0;
};

// Good for one Run, which moves score_ out at the end. The text and the sound reader are borrowed
// and must outlive the parser.
class ScoreParser {
 public:
  // in_ is built on diag_, so diag_ has to stay declared before it: members are initialised in the
  // order of their declaration.
  ScoreParser(std::string_view text, std::string_view file_name, const SoundReader& sounds)
      : text_(text), diag_(file_name), in_(diag_), sounds_(sounds) {}

  ParseOutcome Run() {
    size_t start = 0;
    int line_number = 0;
    // The last line leaves start at size + 1, which ends the loop. For "a\nb", size 3, start takes
    // the values 0, 2 and 4; a closing newline merely adds one empty line.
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
    // While a recipe is open its lines are stored, not obeyed. Just the bare word closes it: `end
    // x` or a quoted "end" is stored like the rest, and RenderRecipe refuses it.
    if (recipe_) {
      if (lexed.tokens.size() == 1 && lexed.tokens[0].kind == TokenKind::kWord &&
          lexed.tokens[0].text == "end") {
        CloseRecipe();
      } else if (!lexed.tokens.empty()) {
        // Blank and comment lines are dropped, because the recipe reader takes a line's first
        // token without a test.
        recipe_->lines.push_back({line, std::move(lexed.tokens)});
      }
      return;
    }
    if (lexed.tokens.empty()) return;
    // The tokens move into in_, and the handlers read them from there, which is why they take no
    // arguments.
    in_.Start(line, std::move(lexed.tokens));
    const Token& head = in_.tokens()[0];
    if (head.kind != TokenKind::kWord) {
      in_.Fail(head, "expected a keyword or a row number at the start of the line");
      return;
    }
    if (!head.text.empty() && head.text[0] >= '0' && head.text[0] <= '9') {
      ParseRow();
      return;
    }
    static const std::vector<std::pair<std::string_view, void (ScoreParser::*)()>> kDirectives = {
        {"title", &ScoreParser::ParseTitle},       {"signature", &ScoreParser::ParseSignature},
        {"restart", &ScoreParser::ParseRestart},   {"songlength", &ScoreParser::ParseSongLength},
        {"order", &ScoreParser::ParseOrder},       {"instrument", &ScoreParser::ParseInstrument},
        {"pattern", &ScoreParser::ParsePattern},   {"raw", &ScoreParser::ParseRaw},
        {"truncate", &ScoreParser::ParseTruncate},
    };
    for (const auto& [name, handler] : kDirectives) {
      if (head.text == name) {
        // ParsePattern sets pattern_ itself. After another directive, rows are refused until the
        // next `pattern`.
        if (name != "pattern") pattern_ = nullptr;  // a directive ends the rows of a pattern
        (this->*handler)();
        return;
      }
    }
    if (head.text == "end") {
      in_.Fail(head, "`end` without an open recipe");
      return;
    }
    in_.Fail(
        head,
        "unknown keyword " + Quoted(head.text) +
            " (expected title, signature, restart, songlength, order, instrument, pattern, a row, raw or "
            "truncate)");
  }

  // A directive that may appear once: remembers where it was first seen.
  bool Once(std::optional<int>& seen) {
    if (seen)
      return in_.Fail(in_.tokens()[0], "second `" + in_.tokens()[0].text + "` line (the first is on line " +
                                           std::to_string(*seen) + ")");
    seen = in_.line();
    return true;
  }

  void ParseTitle() {
    if (!Once(title_seen_) || !in_.ExpectCount(2, "title \"name\"")) return;
    const Token& name = in_.tokens()[1];
    if (name.kind != TokenKind::kString) {
      in_.Fail(name, "the title must be a quoted string");
    } else if (name.text.size() > kModuleTitleBytes) {
      in_.Fail(name, "title is " + std::to_string(name.text.size()) + " characters long; at most 20 fit");
    } else if (in_.CheckPrintable(name)) {
      score_.title = name.text;
    }
  }

  void ParseSignature() {
    if (!Once(signature_seen_) || !in_.ExpectCount(2, "signature M.K.|FLT4|6CHN|8CHN|OCTA|none")) return;
    // The layout fixes how many cells a pattern gets and which instrument numbers are allowed, so
    // it cannot change once either has been read.
    if (first_body_line_) {
      in_.Fail(in_.tokens()[0], "`signature` must come before the first instrument and pattern (line " +
                                    std::to_string(*first_body_line_) + ")");
      return;
    }
    const Layout* layout = FindLayout(in_.tokens()[1].text);
    if (!layout || in_.tokens()[1].kind != TokenKind::kWord) {
      in_.Fail(in_.tokens()[1], "unknown signature " + Quoted(in_.tokens()[1].text) +
                                    " (expected M.K., FLT4, 6CHN, 8CHN, OCTA or none)");
      return;
    }
    score_.layout = layout;
  }

  void ParseRestart() {
    if (!Once(restart_seen_) || !in_.ExpectCount(2, "restart N")) return;
    if (auto value = in_.Integer(in_.tokens()[1], 0, 255, "restart position"))
      score_.restart = static_cast<uint8_t>(*value);
  }

  void ParseSongLength() {
    if (!Once(song_length_seen_) || !in_.ExpectCount(2, "songlength N")) return;
    if (auto value = in_.Integer(in_.tokens()[1], 0, 255, "song length"))
      score_.song_length = static_cast<uint8_t>(*value);
  }

  // Several `order` lines add up to one list. order_places_ grows in step with the orders, so
  // Finish can point at the entry whose pattern is missing.
  void ParseOrder() {
    if (in_.tokens().size() < 2) {
      in_.FailAfterLast("`order` needs at least one pattern number");
      return;
    }
    for (size_t i = 1; i < in_.tokens().size(); ++i) {
      auto pattern = in_.Integer(in_.tokens()[i], 0, 255, "pattern number");
      if (!pattern) return;
      // Tested before adding, so entry 128 is taken and the next one refused.
      if (score_.orders.size() == kOrderListEntries) {
        in_.Fail(in_.tokens()[i], "the order list is full: it holds 128 entries");
        return;
      }
      score_.orders.push_back(static_cast<uint8_t>(*pattern));
      order_places_.push_back({in_.line(), in_.tokens()[i].column});
    }
  }

  // Keeps the line of the first instrument or pattern, which ParseSignature tests and quotes.
  void MarkBody() {
    if (!first_body_line_) first_body_line_ = in_.line();
  }

  void ParsePattern() {
    MarkBody();
    if (!in_.ExpectCount(2, "pattern N")) return;
    auto number = in_.Integer(in_.tokens()[1], 0, 255, "pattern number");
    if (!number) return;
    if (pattern_places_.count(*number)) {
      in_.Fail(in_.tokens()[1], "pattern " + std::to_string(*number) + " is already defined on line " +
                                    std::to_string(pattern_places_[*number].line));
      return;
    }
    pattern_places_[*number] = {in_.line(), in_.tokens()[1].column};
    // Points into the map, whose elements stay in place when more patterns are added.
    pattern_ = &score_.patterns[*number];
    // The whole pattern starts empty, so cells that are never written hold no note. With four
    // channels that is 64 * 4 = 256 cells.
    pattern_->assign(static_cast<size_t>(kRowsPerPattern * score_.layout->channel_count), Cell{});
    // Lets row 0 pass the test for increasing rows.
    last_row_ = -1;
  }

  // Reads a row number and at most one cell per channel. Rows may be left out, and a row may have
  // fewer cells than there are channels; what is missing stays empty.
  void ParseRow() {
    if (!pattern_) {
      in_.Fail(in_.tokens()[0], "row line outside a pattern (start one with `pattern N`)");
      return;
    }
    auto row = ParseDecimal(in_.tokens()[0].text);
    if (!row) {
      in_.Fail(in_.tokens()[0], "expected a row number 00..63, got " + Quoted(in_.tokens()[0].text));
      return;
    }
    if (*row > kRowsPerPattern - 1) {
      in_.Fail(in_.tokens()[0], "row " + std::to_string(*row) + " is beyond the last row, 63");
      return;
    }
    // An equal number is refused too, so a repeated row cannot overwrite cells.
    if (*row <= last_row_) {
      in_.Fail(in_.tokens()[0], "row " + std::to_string(*row) + " comes after row " +
                                    std::to_string(last_row_) + "; rows must increase");
      return;
    }
    last_row_ = static_cast<int>(*row);
    const int channels = score_.layout->channel_count;
    // Cells are groups of three fields separated by bars.
    size_t i = 1;
    int channel = 0;
    while (i < in_.tokens().size()) {
      if (channel == channels) {
        in_.Fail(in_.tokens()[i], "this row has more than " + std::to_string(channels) + " cells; the " +
                                      std::string(score_.layout->name) + " layout has " +
                                      std::to_string(channels) + " channels");
        return;
      }
      std::vector<const Token*> fields;
      while (i < in_.tokens().size() && in_.tokens()[i].kind != TokenKind::kBar)
        fields.push_back(&in_.tokens()[i++]);
      // With no fields, the loop above has stopped at a bar, as in `00 | C-2 01 A08`, and the
      // message points there. Bars stand between cells, not before the first.
      const int column =
          fields.empty() ? (i < in_.tokens().size() ? in_.tokens()[i].column : 0) : fields[0]->column;
      if (fields.size() != 3) {
        if (fields.size() > 3) {
          in_.Fail(*fields[3], "a cell has three fields (note, instrument, effect); is a `|` missing?");
        } else {
          in_.FailAt(column, "cell " + std::to_string(channel + 1) +
                                 " is incomplete: expected note, instrument and effect, like `C-2 01 A08` or "
                                 "`--- .. ...`");
        }
        return;
      }
      // Filled completely before it is stored at row * channels + channel: with four channels, the
      // second cell of row 2 goes to 2 * 4 + 1 = 9.
      Cell cell;
      if (!ParseNote(*fields[0], cell) || !ParseInstrumentField(*fields[1], cell) ||
          !ParseEffect(*fields[2], cell)) {
        return;
      }
      (*pattern_)[static_cast<size_t>(last_row_ * channels + channel)] = cell;
      ++channel;
      if (i < in_.tokens().size()) {
        ++i;  // the bar
        // Without this test a trailing bar would go unnoticed, because the loop would simply end.
        if (i == in_.tokens().size()) {
          in_.FailAfterLast("a `|` must be followed by a cell");
          return;
        }
      }
    }
  }

  // Tries the accepted forms in turn: `---`, which leaves the period at 0, a note name, then `p`
  // with a period number. The tests after that just choose the message.
  bool ParseNote(const Token& token, Cell& cell) {
    const std::string& text = token.text;
    if (text == "---") return true;
    if (auto note = ParseNoteName(text)) {
      cell.period = NotePeriod(*note);
      return true;
    }
    if (text.size() > 1 && text[0] == 'p') {
      auto period = ParseDecimal(text.substr(1));
      // A sign is turned down, so `p+428` falls through to the general message.
      if (period && text[1] != '-' && text[1] != '+') {
        if (*period > 4095)
          return in_.Fail(token, "period " + std::to_string(*period) + " does not fit in 12 bits");
        cell.period = static_cast<uint16_t>(*period);
        return true;
      }
    }
    // Has the shape of a note but was not accepted by ParseNoteName, so either the sharp or the
    // octave is wrong.
    if (text.size() == 3 && std::string_view("CDEFGAB").find(text[0]) != std::string_view::npos &&
        (text[1] == '-' || text[1] == '#') && text[2] >= '0' && text[2] <= '9') {
      // E# and B# are the next natural note: `E#2` suggests F-2, and `B#1` suggests C-2, with a
      // higher digit because octaves begin at C.
      if (text[1] == '#' && (text[0] == 'E' || text[0] == 'B')) {
        return in_.Fail(token, "there is no note " + Quoted(text) + "; write " +
                                   (text[0] == 'E' ? "F-" : "C-") +
                                   std::string(1, text[0] == 'E' ? text[2] : static_cast<char>(text[2] + 1)) +
                                   " instead");
      }
      return in_.Fail(token, "octave " + std::string(1, text[2]) + " of " + Quoted(text) +
                                 " is outside the module's octaves 1..3");
    }
    return in_.Fail(token, "expected a note such as C-2, C#2, --- or p428, got " + Quoted(text));
  }

  // The digits are hex, so `1F` is instrument 31. Its definition may come later in the score, so
  // the first use is noted here and looked up in Finish.
  bool ParseInstrumentField(const Token& token, Cell& cell) {
    if (token.text == ".." || token.text == "00") return true;
    auto number = ParseHex(token.text, 2);
    if (!number)
      return in_.Fail(token,
                      "expected an instrument number as two hex digits or .., got " + Quoted(token.text));
    if (*number > static_cast<unsigned>(score_.layout->instrument_count)) {
      return in_.Fail(token, "instrument " + token.text + " is beyond the " +
                                 std::to_string(score_.layout->instrument_count) + " instruments of the " +
                                 std::string(score_.layout->name) + " layout");
    }
    cell.instrument = static_cast<uint8_t>(*number);
    if (!instrument_uses_.count(*number)) instrument_uses_[*number] = {in_.line(), token.column};
    return true;
  }

  bool ParseEffect(const Token& token, Cell& cell) {
    if (token.text == "...") return true;
    auto effect = ParseHex(token.text, 3);
    if (!effect) {
      return in_.Fail(token, "expected an effect as three hex digits (effect and parameter) or ..., got " +
                                 Quoted(token.text));
    }
    // `A08` reads as 0xA08: the shift leaves effect 10, and the cast keeps the low byte, 8, as the
    // parameter.
    cell.effect = static_cast<uint8_t>(*effect >> 8);
    cell.param = static_cast<uint8_t>(*effect);
    return true;
  }

  // Checks the number and the name, then leaves the settings to ReadInstrumentSettings. The
  // instrument enters score_ at once, or through CloseRecipe if its line opens a recipe.
  void ParseInstrument() {
    MarkBody();
    const std::vector<Token>& tokens = in_.tokens();
    if (tokens.size() < 3) {
      in_.FailAfterLast("expected `instrument N \"name\" ...`");
      return;
    }
    auto number = in_.Integer(tokens[1], 1, score_.layout->instrument_count, "instrument number");
    if (!number) return;
    if (instrument_places_.count(*number)) {
      in_.Fail(tokens[1], "instrument " + std::to_string(*number) + " is already defined on line " +
                              std::to_string(instrument_places_[*number].line));
      return;
    }
    instrument_places_[*number] = {in_.line(), tokens[1].column};
    const Token& name = tokens[2];
    if (name.kind != TokenKind::kString) {
      in_.Fail(name, "expected the instrument's name as a quoted string");
      return;
    }
    if (name.text.size() > kInstrumentNameBytes) {
      in_.Fail(name,
               "instrument name is " + std::to_string(name.text.size()) + " characters long; at most 22 fit");
      return;
    }
    if (!in_.CheckPrintable(name)) return;
    Instrument instrument;
    instrument.name = name.text;
    std::optional<InstrumentLine> read =
        ReadInstrumentSettings(in_, *score_.layout, sounds_, std::move(instrument));
    if (!read) return;
    if (read->opens_recipe) {
      // The slot stays empty until CloseRecipe has rendered the sound. The last token is taken as
      // the `recipe` word, whose place serves for faults in the recipe as a whole.
      recipe_ = OpenRecipe{*number, std::move(read->instrument), in_.line(), tokens.back().column, {}};
      return;
    }
    // Numbers run from 1, slots from 0.
    score_.instruments[*number - 1] = std::move(read->instrument);
  }

  void ParseRaw() {
    if (!in_.ExpectCount(3, "raw OFFSET HEXBYTES")) return;
    const std::vector<Token>& tokens = in_.tokens();
    auto offset = in_.Integer(tokens[1], 0, static_cast<long>(kLargestModuleBytes), "raw offset");
    if (!offset) return;
    const std::string& hex = tokens[2].text;
    RawBytes raw{static_cast<uint32_t>(*offset), {}};
    // Stops at the first bad pair, and the count test below then finds too few bytes: `00GG7E`
    // yields 1 byte, and 1 * 2 is not 6. A single digit left over is caught there as well.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
      auto byte = ParseHex(std::string_view(hex).substr(i, 2), 2);
      if (!byte) break;
      raw.bytes.push_back(static_cast<uint8_t>(*byte));
    }
    if (tokens[2].kind != TokenKind::kWord || hex.size() % 2 != 0 || raw.bytes.size() * 2 != hex.size()) {
      in_.Fail(tokens[2], "expected the bytes as pairs of hex digits, like 00FF7E");
      return;
    }
    score_.raw.push_back(std::move(raw));
    // Kept in step with score_.raw, so that CheckRawBytes can use one index for both.
    raw_places_.push_back({in_.line(), tokens[1].column});
  }

  void ParseTruncate() {
    if (!Once(truncate_seen_) || !in_.ExpectCount(2, "truncate BYTES")) return;
    if (auto size =
            in_.Integer(in_.tokens()[1], 0, static_cast<long>(kLargestModuleBytes), "truncated size")) {
      score_.truncated_size = static_cast<uint32_t>(*size);
      truncate_place_ = {in_.line(), in_.tokens()[1].column};
    }
  }

  void CloseRecipe() {
    // Moved out and reset first, so the parser is back to ordinary lines whatever the rendering
    // returns. A failed recipe leaves its slot empty.
    OpenRecipe recipe = std::move(*recipe_);
    recipe_.reset();
    if (!RenderRecipe(recipe.lines, recipe.line, recipe.column, recipe.instrument, diag_)) return;
    score_.instruments[recipe.number - 1] = std::move(recipe.instrument);
  }

  void Finish() {
    // Comes first because an open recipe swallows the lines after it; the later checks would then
    // call patterns or orders missing that are in fact written.
    if (recipe_) {
      diag_.Fail(recipe_->line, recipe_->column, "recipe is not closed with `end`");
      return;
    }
    // No line can be blamed, so the fault is placed at the top of the score. The max_element below
    // also relies on a list that is not empty.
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
      // Lower patterns may go unused: with orders 0 and 2, pattern 1 is accepted and pattern 3
      // refused.
      if (number > highest) {
        diag_.Fail(place.line, place.column,
                   "pattern " + std::to_string(number) +
                       " would be lost: the highest pattern in the order list is " + std::to_string(highest));
        return;
      }
    }
    for (const auto& [number, place] : instrument_uses_) {
      // The index cannot wrap below 0, because ParseInstrumentField returns early for `00` and
      // does not note it as a use.
      if (!score_.instruments[number - 1]) {
        // Spelled in hex as in the cell: 31 splits into 1 and 15, which gives `1F`.
        char hex[3] = {"0123456789ABCDEF"[number >> 4], "0123456789ABCDEF"[number & 15], 0};
        diag_.Fail(
            place.line, place.column,
            "instrument " + std::string(hex) + " (" + std::to_string(number) + ") is used but never defined");
        return;
      }
    }
    CheckRawBytes();
  }

  // Raw bytes lie over what is written or continue it without a gap, and a
  // truncated file keeps every one of them.
  void CheckRawBytes() {
    // Grows with the raw blocks in the order written, so one may continue another. If the module
    // has 2108 bytes, a block of 4 at 2108 makes it 2112; the next may start at 2112 but not at
    // 2113.
    size_t size = ModuleSize(score_);
    for (size_t i = 0; i < score_.raw.size(); ++i) {
      const RawBytes& raw = score_.raw[i];
      if (raw.offset > size) {
        diag_.Fail(raw_places_[i].line, raw_places_[i].column,
                   "raw bytes at " + std::to_string(raw.offset) + " would leave a gap: the module is " +
                       std::to_string(size) + " bytes long there");
        return;
      }
      size = std::max(size, raw.offset + raw.bytes.size());
      if (score_.truncated_size && raw.offset + raw.bytes.size() > *score_.truncated_size) {
        diag_.Fail(raw_places_[i].line, raw_places_[i].column,
                   "raw bytes up to " + std::to_string(raw.offset + raw.bytes.size()) +
                       " lie beyond the truncated size " + std::to_string(*score_.truncated_size));
        return;
      }
    }
    // Compared once the raw blocks have extended the size. A value equal to it is accepted and
    // cuts nothing off.
    if (score_.truncated_size && *score_.truncated_size > size) {
      diag_.Fail(truncate_place_.line, truncate_place_.column,
                 "truncate " + std::to_string(*score_.truncated_size) + " is beyond the module's " +
                     std::to_string(size) + " bytes");
    }
  }

  // A recipe waiting for its `end`: the instrument as set so far, the number it will be stored
  // under, and the lines collected for RenderRecipe.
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
  LineReader in_;
  const SoundReader& sounds_;
  std::optional<int> title_seen_, signature_seen_, restart_seen_, song_length_seen_, first_body_line_,
      truncate_seen_;
  std::vector<Place> order_places_;
  std::map<long, Place> pattern_places_;
  std::map<long, Place> instrument_places_;
  std::map<unsigned, Place> instrument_uses_;
  std::vector<Place> raw_places_;
  Place truncate_place_;
  // Not owned; null while no pattern accepts rows.
  std::vector<Cell>* pattern_ = nullptr;
  int last_row_ = -1;
  std::optional<OpenRecipe> recipe_;
};

}  // namespace

// The outcome carries a score even after a fault, then filled just up to that point, so a caller
// has to look at the error first.
ParseOutcome ParseScore(std::string_view text, std::string_view file_name, const SoundReader& sounds) {
  return ScoreParser(text, file_name, sounds).Run();
}

}  // namespace composer
