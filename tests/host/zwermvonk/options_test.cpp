// zwermvonk's options: what each sets and the values each refuses. The shared
// convention (help, version, the forms of a value) is covered with the parser.
#include "host/zwermvonk/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host {
namespace {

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
  EXPECT_EQ(o.max_seconds, 2.5);
  EXPECT_EQ(Parse({"--scale=16"}).options.scale, 16);
}

TEST(DemoOptions, BadValuesAreNamed) {
  struct Case {
    std::vector<const char*> args;
    std::string error;
  };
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
      {{"extra"}, "unexpected argument 'extra'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parse(c.args).error, c.error) << c.args.front();
  }
}

TEST(DemoOptions, HelpListsEveryOptionAndTheExitCodes) {
  const std::string help = cli::HelpText(DemoProgram());
  for (const char* text : {"--headless", "--fullscreen", "--scale N", "--data DIR", "--max-seconds N", "Esc",
                           "  124 ", "--version"}) {
    EXPECT_NE(help.find(text), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace host
