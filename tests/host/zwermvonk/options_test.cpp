// The live window's options; the others are covered by the program's own runs.
#include "host/zwermvonk/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host {
namespace {

ParsedOptions Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "zwermvonk");
  return ParseDemoOptions(static_cast<int>(args.size()), args.data());
}

TEST(DemoOptions, WindowDefaultsToThreeTimesAWindowedScreen) {
  const ParsedOptions parsed = Parse({});
  ASSERT_EQ(parsed.error, "");
  EXPECT_FALSE(parsed.options.fullscreen);
  EXPECT_EQ(parsed.options.scale, 3);
  EXPECT_FALSE(parsed.options.headless);
}

TEST(DemoOptions, FullscreenAndScale) {
  const ParsedOptions parsed = Parse({"--fullscreen", "--scale", "1", "--wav", "a.wav"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_TRUE(parsed.options.fullscreen);
  EXPECT_EQ(parsed.options.scale, 1);
  EXPECT_EQ(parsed.options.wav_file, "a.wav");
  EXPECT_EQ(Parse({"--scale", "16"}).options.scale, 16);
}

TEST(DemoOptions, ScaleOutsideOneToSixteenIsRefused) {
  for (const char* bad : {"0", "17", "-2", "2.5", "3x", ""}) {
    EXPECT_EQ(Parse({"--scale", bad}).error,
              std::string("--scale takes a whole number from 1 to 16, not '") + bad + "'")
        << bad;
  }
  EXPECT_EQ(Parse({"--scale"}).error, "--scale needs a value");
}

TEST(DemoOptions, UsageListsTheWindowOptions) {
  const std::string usage = DemoUsage();
  EXPECT_NE(usage.find("--fullscreen"), std::string::npos);
  EXPECT_NE(usage.find("--scale N"), std::string::npos);
  EXPECT_NE(usage.find("Esc"), std::string::npos);
}

}  // namespace
}  // namespace host
