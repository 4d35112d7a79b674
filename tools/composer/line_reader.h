#pragma once
// One score line's tokens and the checks every statement makes of them; a
// fault is recorded with the line and the column of the word it concerns.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/composer/diagnostics.h"
#include "tools/composer/score_lexer.h"

namespace composer {

std::string Quoted(std::string_view text);

class LineReader {
 public:
  explicit LineReader(Diagnostics& diag) : diag_(diag) {}

  void Start(int line, std::vector<Token> tokens) {
    line_ = line;
    tokens_ = std::move(tokens);
  }
  int line() const { return line_; }
  const std::vector<Token>& tokens() const { return tokens_; }

  // Each records the fault and returns false.
  bool Fail(const Token& token, std::string_view message) { return diag_.Fail(line_, token.column, message); }
  bool FailAt(int column, std::string_view message) { return diag_.Fail(line_, column, message); }
  bool FailAfterLast(std::string_view message);

  // Exactly `count` tokens, the keyword included.
  bool ExpectCount(size_t count, std::string_view usage);
  // A decimal word within low..high.
  std::optional<long> Integer(const Token& token, long low, long high, std::string_view what);
  // A name that only holds printable ASCII.
  bool CheckPrintable(const Token& token);

 private:
  Diagnostics& diag_;
  int line_ = 0;
  std::vector<Token> tokens_;
};

}  // namespace composer
