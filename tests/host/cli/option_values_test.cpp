// Option values are plain decimal numbers within their range; anything else
// is refused with a message that names the option, the range and the word.
#include "host/cli/option_values.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace cli {
namespace {

// The tests hand a reader an option's name, a text and a variable that already holds a value. The
// returned string is empty on success and otherwise the message to show. Markers such as 99 or
// "before" reveal whether a refused text left the variable alone.
TEST(ReadWholeNumber, AcceptsPlainDecimalInRange) {
  // The range ends -5 and 16 are themselves accepted, and "010" must read as ten, not as octal
  // eight.
  const std::pair<const char*, int> good[] = {{"1", 1}, {"16", 16}, {"010", 10}, {"-5", -5}};
  for (const auto& [text, expected] : good) {
    int value = 99;
    EXPECT_EQ(ReadWholeNumber("--n", text, -5, 16, &value), "") << text;
    EXPECT_EQ(value, expected) << text;
  }
  // "17" and "-6" lie one step outside the range, and twenty nines overflow even 64 bits. "3x"
  // catches a reader that stops at the first non-digit.
  for (const char* bad :
       {"", "17", "-6", "+3", "0x10", " 3", "3 ", "3x", "2.5", "1e1", "99999999999999999999"}) {
    int value = 99;
    EXPECT_EQ(ReadWholeNumber("--n", bad, -5, 16, &value),
              std::string("--n takes a whole number from -5 to 16, not '") + bad + "'")
        << bad;
    EXPECT_EQ(value, 99) << "left alone: " << bad;
  }
}

TEST(ReadWholeNumber, RangeOfTheTargetType) {
  uint32_t value = 0;
  EXPECT_EQ(ReadWholeNumber<uint32_t>("--kib", "4096", 1, 4096, &value), "");
  EXPECT_EQ(value, 4096u);
  EXPECT_NE(ReadWholeNumber<uint32_t>("--kib", "-1", 1, 4096, &value), "");
}

TEST(ReadSeconds, AcceptsFiniteSecondsAboveZeroUpToTheLimit) {
  const std::pair<const char*, double> good[] = {{"2.5", 2.5},   {"1e3", 1000}, {"0.001", 0.001},
                                                 {"100", 100},   {"5.", 5},     {".5", 0.5},
                                                 {"25E-1", 2.5}, {"1e+2", 100}};
  for (const auto& [text, expected] : good) {
    double value = 0;
    EXPECT_EQ(ReadSeconds("--seconds", text, 1000, &value), "") << text;
    EXPECT_EQ(value, expected) << text;
  }
  // "0x1p3" would be 8, so only its spelling rules it out; "1e400" is too large for a double and
  // "1e-400" too small.
  for (const char* bad : {"",   "0",  "-1", "-0", "1000.5", "nan", "inf", "0x1p3", "1e400",    "soon",
                          "5s", " 5", "+5", "5 ", ".",      "1e",  "1e+", "1.2.3", "Infinity", "1e-400"}) {
    double value = 7;
    EXPECT_EQ(ReadSeconds("--seconds", bad, 1000, &value),
              std::string("--seconds takes a number of seconds above 0 and up to 1000, not '") + bad + "'")
        << bad;
    EXPECT_EQ(value, 7) << "left alone: " << bad;
  }
}

TEST(ReadPath, TakesAnyPathButTheEmptyOne) {
  std::string value = "before";
  EXPECT_EQ(ReadPath("--wav", " odd name.wav", &value), "");
  EXPECT_EQ(value, " odd name.wav");
  // Reset, so that a write by the refused call would show.
  value = "before";
  EXPECT_EQ(ReadPath("--wav", "", &value), "--wav needs a path, not an empty one");
  EXPECT_EQ(value, "before") << "left alone";
}

}  // namespace
}  // namespace cli
