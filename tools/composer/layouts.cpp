#include "tools/composer/score.h"

namespace composer {

// Each signature the player knows, named by itself, then the old layout.
const std::vector<Layout>& Layouts() {
  static const std::vector<Layout> layouts = [] {
    std::vector<Layout> all;
    for (const ModuleSignature& signature : kModuleSignatures) {
      const std::string_view text(signature.text, kSignatureBytes);
      all.push_back({text, text, signature.channels, kInstrumentSlots});
    }
    all.push_back({"none", "", 4, kOldInstrumentSlots});
    return all;
  }();
  return layouts;
}

const Layout* FindLayout(std::string_view name) {
  for (const Layout& layout : Layouts()) {
    if (layout.name == name) return &layout;
  }
  return nullptr;
}

}  // namespace composer
