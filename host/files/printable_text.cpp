/*
 * Replaces bytes one for one, so the length never changes: a tab becomes one dot, a two-byte UTF-8
 * letter two, and empty text stays empty.
 */
#include "host/files/printable_text.h"

namespace host {

namespace {

std::string Printable(std::string_view raw, bool keep_line_ends) {
  std::string text(raw);
  for (char& c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 || byte >= 0x7F) && !(keep_line_ends && c == '\n')) c = '.';
  }
  return text;
}

}  // namespace

std::string PrintableText(std::string_view raw) { return Printable(raw, false); }

std::string PrintableLines(std::string_view raw) { return Printable(raw, true); }

}  // namespace host
