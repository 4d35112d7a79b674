/*
 * Opens four DejaVu faces from one folder, where one unreadable file makes the whole construction
 * throw, and lists their paths for main's clash check.
 */
#include "tools/picgen/pictures.h"

namespace picgen {

Fonts::Fonts(const std::string& dir)
    : sans_bold(dir + "/DejaVuSans-Bold.ttf"),
      sans_condensed_bold(dir + "/DejaVuSansCondensed-Bold.ttf"),
      serif_italic(dir + "/DejaVuSerif-Italic.ttf"),
      serif_bold(dir + "/DejaVuSerif-Bold.ttf") {}

std::vector<std::string> Fonts::Paths() const {
  return {sans_bold.Path(), sans_condensed_bold.Path(), serif_italic.Path(), serif_bold.Path()};
}

}  // namespace picgen
