#pragma once
// Reading the values of options. Each returns the one-line error that names
// the option and what it takes, or an empty string when the value was read.
// Numbers are plain decimal: no sign other than a leading '-', no hexadecimal,
// no octal, nothing after the digits.

#include <cstdint>
#include <string>
#include <string_view>

namespace cli {

// A word of the command line quoted for a message: 'word', with its control
// characters shown as '.', so a file name made to hold escape codes cannot
// drive the terminal through an error report.
std::string Quoted(std::string_view word);

// A whole number from min to max: "--scale takes a whole number from 1 to 16, not '17'".
std::string ReadWholeNumber(std::string_view option, std::string_view text, int64_t min, int64_t max,
                            int64_t* value);

template <typename Int>
std::string ReadWholeNumber(std::string_view option, std::string_view text, Int min, Int max, Int* value) {
  int64_t wide = 0;
  std::string error =
      ReadWholeNumber(option, text, static_cast<int64_t>(min), static_cast<int64_t>(max), &wide);
  if (error.empty()) *value = static_cast<Int>(wide);
  return error;
}

// A finite number of seconds above 0 and at most max_seconds:
// "--seconds takes a number of seconds above 0 and up to 1000000, not 'x'".
std::string ReadSeconds(std::string_view option, std::string_view text, double max_seconds, double* value);

// A path to a file or folder: any text but the empty one, which names none
// ("--wav needs a path, not an empty one").
std::string ReadPath(std::string_view option, std::string_view text, std::string* value);

}  // namespace cli
