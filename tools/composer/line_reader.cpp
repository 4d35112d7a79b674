/*
 * Checks the tokens of the current score line and reports a mismatch through the shared
 * Diagnostics, at a column computed from the token concerned. A failed check gives false or
 * nullopt, so a caller can stop at its first fault.
 */
#include "tools/composer/line_reader.h"

#include "tools/composer/text_values.h"

namespace composer {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A string token's text leaves out its two quotes, hence the extra 2: "ab" at column 5 gives 5 + 2
// + 2 = 9. The line must hold at least one token.
bool LineReader::FailAfterLast(std::string_view message) {
  const Token& last = tokens_.back();
  return FailAt(last.column + static_cast<int>(last.text.size()) + (last.kind == TokenKind::kString ? 2 : 0),
                message);
}

bool LineReader::ExpectCount(size_t count, std::string_view usage) {
  if (tokens_.size() < count) return FailAfterLast("missing value: expected `" + std::string(usage) + "`");
  if (tokens_.size() > count)
    return Fail(tokens_[count],
                "unexpected " + Quoted(tokens_[count].text) + ": expected `" + std::string(usage) + "`");
  return true;
}

std::optional<long> LineReader::Integer(const Token& token, long low, long high, std::string_view what) {
  // A quoted number is refused too, since only word tokens reach ParseDecimal.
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

bool LineReader::CheckPrintable(const Token& token) {
  for (size_t i = 0; i < token.text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(token.text[i]);
    if (c < 0x20 || c > 0x7E) {
      // The 1 steps over the opening quote, so the token has to be a string.
      return FailAt(token.column + 1 + static_cast<int>(i), "only printable ASCII characters fit in a name");
    }
  }
  return true;
}

}  // namespace composer
