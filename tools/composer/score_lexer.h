#pragma once
// Splits one score line into tokens that remember their column.

#include <string>
#include <string_view>
#include <vector>

namespace composer {

enum class TokenKind { kWord, kString, kBar };

struct Token {
  TokenKind kind;
  std::string text;  // a string's text without its quotes
  int column;        // 1-based
};

struct LexedLine {
  std::vector<Token> tokens;
  std::string error;  // an unterminated string
  int error_column = 0;
};

// Words are runs of characters other than blanks, '|' and '"'. A '#' that
// starts a word begins a comment, so "C#2" stays a note.
LexedLine LexLine(std::string_view line);

}  // namespace composer
