/*
 * Pins the exact VGA frame rate and how a path's extension picks a video container.
 */
#include "host/recording/video_format.h"

#include <gtest/gtest.h>

namespace {

using host::VideoContainer;

TEST(VideoFormat, TheFrameRateIsTheVgasExactly) {
  const host::FrameRate rate = host::VgaFrameRate();
  // 25 175 000 / (800 x 449), reduced.
  EXPECT_EQ(rate.numerator, 125875u);
  // Both terms lose the common factor 200: 359 200 / 200 = 1796.
  EXPECT_EQ(rate.denominator, 1796u);
  EXPECT_NEAR(rate.Hz(), 70.0863, 0.0001);
}

TEST(VideoFormat, TheExtensionChoosesTheContainer) {
  struct Case {
    const char* path;
    std::optional<VideoContainer> container;
  };
  // Case is ignored and the last extension alone counts; a name that is just ".mp4" has none.
  for (const Case& c :
       {Case{"demo.mp4", VideoContainer::kMp4}, Case{"a/b.MKV", VideoContainer::kMatroska},
        Case{"x.webm", VideoContainer::kWebm}, Case{"demo.avi", std::nullopt}, Case{"mp4", std::nullopt},
        Case{"demo.mp4.part", std::nullopt}, Case{".mp4", std::nullopt}}) {
    EXPECT_EQ(host::ContainerForPath(c.path), c.container) << c.path;
  }
}

}  // namespace
