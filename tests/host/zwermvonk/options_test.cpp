// zwermvonk's options: what each sets and the values each refuses. The shared
// convention (help, version, the forms of a value) is covered with the parser.
#include "host/zwermvonk/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host {
namespace {

// Feeds ParseDemoOptions argument lists written in place and compares the resulting fields or the
// exact error text. Parse puts the program name in front as argv[0], so a test lists just what a
// user would type; it takes the vector by value because it changes it. A result carries both
// options and an error, so tests that go on to read several fields first assert that the error is
// empty. Every call parses afresh and no state passes between tests.
cli::Parsed<DemoOptions> Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "zwermvonk");
  return ParseDemoOptions(static_cast<int>(args.size()), args.data());
}

TEST(DemoOptions, WindowDefaultsToThreeTimesAWindowedScreen) {
  const auto parsed = Parse({});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.request, cli::Request::kRun);
  EXPECT_FALSE(parsed.options.fullscreen);
  EXPECT_EQ(parsed.options.scale, 3);
  EXPECT_FALSE(parsed.options.headless);
  EXPECT_EQ(parsed.options.data_directory, "");
  EXPECT_FALSE(parsed.options.max_seconds);
}

TEST(DemoOptions, EveryOptionSetsItsField) {
  // Both ways of giving a value, as the next argument (--scale 1) and after an equals sign
  // (--data=d), are mixed in one call, so an option that took one argument too many or too few
  // would upset those after it.
  const auto parsed =
      Parse({"--headless", "--fast", "--fullscreen", "--scale", "1", "--data=d", "--frames", "f", "--wav",
             "a.wav", "--events=e.log", "--heap-kib", "512", "--max-seconds", "2.5"});
  ASSERT_EQ(parsed.error, "");
  const DemoOptions& o = parsed.options;
  EXPECT_TRUE(o.headless);
  EXPECT_TRUE(o.fast);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_EQ(o.scale, 1);
  EXPECT_EQ(o.data_directory, "d");
  EXPECT_EQ(o.frames_directory, "f");
  EXPECT_EQ(o.wav_file, "a.wav");
  EXPECT_EQ(o.events_file, "e.log");
  EXPECT_EQ(o.heap_kib, 512u);
  // 2.5 has an exact binary form, so plain equality needs no tolerance.
  EXPECT_EQ(o.max_seconds, 2.5);
  // 16 is the top of the range and the 1 above is its bottom; BadValuesAreNamed has the neighbours
  // 0 and 17 refused.
  EXPECT_EQ(Parse({"--scale=16"}).options.scale, 16);
}

TEST(DemoOptions, BadValuesAreNamed) {
  struct Case {
    std::vector<const char*> args;
    std::string error;
  };
  // An empty value (--scale=) counts as a value and is quoted back as '', while a missing one
  // (--scale at the end) gets the "needs a value" error. An option that follows, as in --wav
  // --fast, is not taken for the value.
  const Case cases[] = {
      {{"--scale", "0"}, "--scale takes a whole number from 1 to 16, not '0'"},
      {{"--scale=17"}, "--scale takes a whole number from 1 to 16, not '17'"},
      {{"--scale", "2.5"}, "--scale takes a whole number from 1 to 16, not '2.5'"},
      {{"--scale="}, "--scale takes a whole number from 1 to 16, not ''"},
      {{"--scale"}, "--scale needs a value (N)"},
      {{"--heap-kib", "0"}, "--heap-kib takes a whole number from 1 to 4096, not '0'"},
      {{"--max-seconds", "0"}, "--max-seconds takes a number of seconds above 0 and up to 1000000, not '0'"},
      {{"--max-seconds", "inf"},
       "--max-seconds takes a number of seconds above 0 and up to 1000000, not 'inf'"},
      {{"--wav", "--fast"}, "--wav needs a value (FILE)"},
      {{"--record", "demo.avi"}, "--record writes .mp4, .mkv or .webm files, not 'demo.avi'"},
      {{"--record", "demo"}, "--record writes .mp4, .mkv or .webm files, not 'demo'"},
      {{"extra"}, "unexpected argument 'extra'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parse(c.args).error, c.error) << c.args.front();
  }
}

TEST(DemoOptions, RecordTakesAVideoFileAndA43SizeWithAnEvenHeight) {
  const auto parsed = Parse({"--record", "out/demo.webm", "--record-size=640x480"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.record_file, "out/demo.webm");
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(parsed.options.record_size, (RecordSize{640, 480}));
  EXPECT_EQ(Parse({}).options.record_size, (RecordSize{1600, 1200}));
  EXPECT_EQ(Parse({"--record-size", "5120x3840"}).options.record_size, (RecordSize{5120, 3840}));
  EXPECT_EQ(Parse({"--record-size", "320x240"}).options.record_size, (RecordSize{320, 240}));
  // Several sizes break a single rule: 1600x1000 is not 4:3, 160x120 is 4:3 but too small,
  // 5128x3846 is 4:3 but just too large, and 324x243 is 4:3 with an odd height. The long numbers
  // at the end must be refused as well, up to the largest signed 32-bit width.
  for (const char* size : {"1600x1000", "1600", "x1200", "1600x", "-320x-240", "+320x240", "160x120",
                           "5128x3846", "324x243", "1600x1200x", "1600X1200", "1600x1200.0", " 1600x1200",
                           "889888888x1200", "1600x889888888", "2147483647x1610612735"}) {
    EXPECT_EQ(Parse({"--record-size", size}).error,
              "--record-size takes a 4:3 size WxH with an even height from 320x240 to 5120x3840 (like "
              "1600x1200 or 640x480), not '" +
                  std::string(size) + "'")
        << size;
  }
}

TEST(DemoOptions, HelpListsEveryOptionAndTheExitCodes) {
  const std::string help = cli::HelpText(DemoProgram());
  // The spaces around 124 make it match as an entry of its own, not as digits inside a longer
  // number.
  for (const char* text : {"--headless", "--fullscreen", "--scale N", "--data DIR", "--record FILE",
                           "--record-size WxH", "--max-seconds N", "Esc", "  124 ", "--version"}) {
    EXPECT_NE(help.find(text), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace host
