#include "tools/composer/score.h"

namespace composer {

const std::vector<Layout>& Layouts() {
  static const std::vector<Layout> layouts = {
      {"M.K.", "M.K.", 4, 31}, {"FLT4", "FLT4", 4, 31}, {"6CHN", "6CHN", 6, 31},
      {"8CHN", "8CHN", 8, 31}, {"OCTA", "OCTA", 8, 31}, {"none", "", 4, 15},
  };
  return layouts;
}

const Layout* FindLayout(std::string_view name) {
  for (const Layout& layout : Layouts()) {
    if (layout.name == name) return &layout;
  }
  return nullptr;
}

}  // namespace composer
