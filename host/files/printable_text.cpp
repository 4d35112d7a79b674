/*
 * Replaces bytes one for one, so the length stays and a multi-byte UTF-8 character becomes several
 * dots.
 */
#include "host/files/printable_text.h"

namespace host {

std::string PrintableText(std::string_view raw) {
  std::string text(raw);
  for (char& c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F) c = '.';
  }
  return text;
}

}  // namespace host
