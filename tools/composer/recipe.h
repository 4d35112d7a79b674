#pragma once
// Instruments made by synthesis recipes: the block between
// `instrument N "name" ... recipe` and `end`.

#include <vector>

#include "tools/composer/diagnostics.h"
#include "tools/composer/score.h"
#include "tools/composer/score_lexer.h"

namespace composer {

struct RecipeLine {
  int line;
  std::vector<Token> tokens;
};

// Renders the recipe into instrument.sample (and its loop). On a fault records
// it in diag and returns false. line/column place the `recipe` word.
bool RenderRecipe(const std::vector<RecipeLine>& lines, int line, int column, Instrument& instrument,
                  Diagnostics& diag);

}  // namespace composer
