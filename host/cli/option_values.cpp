/*
 * Turns option text into checked values. Each reader stores its result only after every check has
 * passed, so on an error the caller's variable keeps its earlier content.
 */
#include "host/cli/option_values.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "host/files/printable_text.h"

namespace cli {
namespace {

template <typename T>
bool ParseDecimal(std::string_view text, T* value) {
  // from_chars takes no '+', no spaces and, for the types used here, no hexadecimal.
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, *value);
  // The whole text must be used up: "12x" fails here although 12 is already stored in *value,
  // which is why the number readers parse into a local first.
  return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

}  // namespace

std::string Quoted(std::string_view word) { return "'" + host::PrintableText(word) + "'"; }

std::string ReadWholeNumber(std::string_view option, std::string_view text, int64_t min, int64_t max,
                            int64_t* value) {
  int64_t number = 0;
  // A number too large for int64_t fails in ParseDecimal, so it gets the same message as one
  // outside min to max.
  if (!ParseDecimal(text, &number) || number < min || number > max) {
    return std::string(option) + " takes a whole number from " + std::to_string(min) + " to " +
           std::to_string(max) + ", not " + Quoted(text);
  }
  *value = number;
  return {};
}

std::string ReadSeconds(std::string_view option, std::string_view text, double max_seconds, double* value) {
  // from_chars also accepts "inf" and "nan", hence the finiteness test below; zero and negative
  // numbers fail the test against 0.
  double seconds = 0;
  // Fixed or scientific notation only: from_chars' general format refuses hexadecimal floats.
  if (!ParseDecimal(text, &seconds) || !std::isfinite(seconds) || !(seconds > 0) || seconds > max_seconds) {
    char limit[32];
    // %.15g prints a limit of 1000000 without trailing zeros or an exponent.
    std::snprintf(limit, sizeof limit, "%.15g", max_seconds);
    return std::string(option) + " takes a number of seconds above 0 and up to " + limit + ", not " +
           Quoted(text);
  }
  *value = seconds;
  return {};
}

std::string ReadPath(std::string_view option, std::string_view text, std::string* value) {
  // An attached but empty value, as in `--wav=`, passes SplitCommandLine and is refused here.
  if (text.empty()) return std::string(option) + " needs a path, not an empty one";
  *value = text;
  return {};
}

}  // namespace cli
