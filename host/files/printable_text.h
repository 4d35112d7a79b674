#pragma once
// Text taken from a file (a module's title, an instrument's name) as it may
// be shown on a terminal: a control character in it could move the cursor,
// retitle the window or worse.

#include <string>
#include <string_view>

namespace host {

// Every byte outside printable ASCII becomes '.'.
std::string PrintableText(std::string_view raw);
// The same for text of whole lines: its line ends stay.
std::string PrintableLines(std::string_view raw);

}  // namespace host
