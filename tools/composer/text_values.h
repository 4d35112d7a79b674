#pragma once
// Strict readers for the numbers and key=value words of a score.

#include <optional>
#include <string>
#include <string_view>

#include "tools/composer/score_lexer.h"

namespace composer {

// Whole token only: an optional '-' or '+' and decimal digits.
std::optional<long> ParseDecimal(std::string_view text);
// Exactly `digits` hexadecimal digits, either case.
std::optional<unsigned> ParseHex(std::string_view text, size_t digits);
// A decimal number with an optional fraction ("0.25", ".5", "-3", "1e3" is refused).
std::optional<double> ParseReal(std::string_view text);

struct KeyValue {
  std::string key;
  std::string value;
  int key_column;
  int value_column;
};

// "key=value" -> its parts; nullopt when the word has no '=' or an empty key.
std::optional<KeyValue> SplitKeyValue(const Token& token);

}  // namespace composer
