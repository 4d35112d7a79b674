/*
 * Cuts one line into words, strings and bars in a single pass from left to right, noting for each
 * the column where it starts.
 */
#include "tools/composer/score_lexer.h"

namespace composer {
namespace {

// With '\r' as a blank, lines that end in "\r\n" read the same.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

LexedLine LexLine(std::string_view line) {
  LexedLine lexed;
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    const int column = static_cast<int>(i) + 1;
    if (IsBlank(c)) {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '|') {
      lexed.tokens.push_back({TokenKind::kBar, "|", column});
      ++i;
    } else if (c == '"') {
      // There is no escape, so a string cannot hold a quote; a '#' or '|' inside it is plain text.
      const size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) {
        lexed.error = "string is not closed with '\"'";
        lexed.error_column = column;
        return lexed;
      }
      lexed.tokens.push_back({TokenKind::kString, std::string(line.substr(i + 1, close - i - 1)), column});
      i = close + 1;
    } else {
      size_t end = i;
      while (end < line.size() && !IsBlank(line[end]) && line[end] != '|' && line[end] != '"') ++end;
      lexed.tokens.push_back({TokenKind::kWord, std::string(line.substr(i, end - i)), column});
      i = end;
    }
  }
  return lexed;
}

}  // namespace composer
