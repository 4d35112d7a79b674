#pragma once
// Code page 437, the PC's character set: what each byte looks like on the
// text screen, and the same bytes as text for a terminal.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The Unicode character a byte shows as on the text screen: control bytes
// show their symbols (0x01 a smiling face, 0x0D a note), 0x00 shows blank (0).
char32_t Cp437Glyph(uint8_t byte);

// The bytes as UTF-8 text (control bytes below 0x20 pass as they are, since
// a terminal acts on them as the console does).
std::string Cp437ToUtf8(std::string_view cp437);

}  // namespace platform
