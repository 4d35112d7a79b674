#pragma once
// The zwermgfx command line: pack, unpack and list picture libraries.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace zwermgfx {

inline constexpr int kExitOk = 0;
inline constexpr int kExitError = 1;  // corrupt input, failed write, refused output
// An input that is missing, not a regular file or too large to read, or a
// picture or library beyond the format's limits (and, as in every program, a
// bad command line).
inline constexpr int kExitInput = 2;

// Runs one command; `args` excludes the program name. Results go to `out`,
// one-line errors to `err`. Returns the exit code. A stop signal (see
// host/signals) ends it between pictures, leaving only complete files.
int RunZwermgfx(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// 6-bit DAC value to the 8-bit value a PNG stores, and back.
inline uint8_t DacTo8Bit(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }
inline uint8_t EightBitToDac(uint8_t v) { return static_cast<uint8_t>(v >> 2); }

}  // namespace zwermgfx
