/*
 * Turns score words into numbers or key and value, returning nullopt for whatever does not match
 * in full. The functions share no state, and each checks its characters itself, so no partly read
 * number gets through.
 */
#include "tools/composer/text_values.h"

#include <charconv>

namespace composer {

std::optional<long> ParseDecimal(std::string_view text) {
  size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  // Refuses an empty text or a lone sign. Nine digits at most keep the value within 999999999,
  // which fits a 32-bit long.
  if (i == text.size() || text.size() - i > 9) return std::nullopt;
  long value = 0;
  for (size_t k = i; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9') return std::nullopt;
    value = value * 10 + (text[k] - '0');
  }
  return text[0] == '-' ? -value : value;
}

std::optional<unsigned> ParseHex(std::string_view text, size_t digits) {
  if (text.size() != digits) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    unsigned digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else
      return std::nullopt;
    // "1F" gives 1, then 1 * 16 + 15 = 31. Up to eight digits fit a 32-bit unsigned.
    value = value * 16 + digit;
  }
  return value;
}

// The character check keeps out exponents, "inf" and "nan", which from_chars would accept.
std::optional<double> ParseReal(std::string_view text) {
  bool digit_seen = false;
  bool point_seen = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9')
      digit_seen = true;
    else if (c == '.' && !point_seen)
      point_seen = true;
    else if (!((c == '-' || c == '+') && i == 0))
      return std::nullopt;
  }
  if (!digit_seen) return std::nullopt;
  // from_chars does not take a leading plus. A digit was seen, so text[0] exists.
  std::string_view body = text[0] == '+' ? text.substr(1) : text;
  std::string normalised(body);
  // from_chars wants a digit before the point.
  if (normalised[0] == '.') normalised.insert(0, "0");
  if (normalised.size() > 1 && normalised[0] == '-' && normalised[1] == '.') normalised.insert(1, "0");
  double value = 0;
  auto [end, ec] = std::from_chars(normalised.data(), normalised.data() + normalised.size(), value);
  if (ec != std::errc() || end != normalised.data() + normalised.size()) return std::nullopt;
  return value;
}

std::optional<KeyValue> SplitKeyValue(const Token& token) {
  if (token.kind != TokenKind::kWord) return std::nullopt;
  // The first '=' splits, so "a=b=c" has the value "b=c"; an empty value is allowed. For
  // "rate=8000" at column 5 the value starts at 5 + 4 + 1 = 10.
  const size_t equals = token.text.find('=');
  if (equals == std::string::npos || equals == 0) return std::nullopt;
  return KeyValue{token.text.substr(0, equals), token.text.substr(equals + 1), token.column,
                  token.column + static_cast<int>(equals) + 1};
}

}  // namespace composer
