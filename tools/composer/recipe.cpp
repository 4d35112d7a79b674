#include "tools/composer/recipe.h"

namespace composer {

bool RenderRecipe(const std::vector<RecipeLine>&, int line, int column, Instrument&, Diagnostics& diag) {
  return diag.Fail(line, column, "recipe blocks are not implemented yet");
}

}  // namespace composer
