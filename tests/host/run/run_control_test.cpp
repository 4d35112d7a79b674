// The run's control: requests from any thread, the key table they come from.
#include "host/run/run_control.h"

#include <gtest/gtest.h>

#include <thread>

#include "host/run/run_keys.h"

namespace {

using host::RunRequest;

TEST(RunControl, AStopFromAnotherThreadEndsAPauseAndNoPauseFollowsIt) {
  host::RunControl control;
  int notices = 0;
  std::vector<bool> silenced;
  control.SetStopNotice([&] { ++notices; });
  control.SetSilencer([&](bool paused) { silenced.push_back(paused); });
  // The pause is set before the stopper starts, so the hold below has something to wait on,
  // whether the stop arrives before or during it.
  control.TogglePause();
  ASSERT_TRUE(control.Paused());
  std::thread stopper([&] { control.RequestStop(); });
  EXPECT_FALSE(control.HoldWhilePaused()) << "the hold ended without the stop";
  stopper.join();
  EXPECT_TRUE(control.StopRequested());
  control.TogglePause();  // a stopped run stays as it is
  control.RequestStop();
  EXPECT_TRUE(control.Paused());
  // One entry, from the first toggle: neither the stop nor the toggle after it calls the silencer
  // again. Likewise the second RequestStop gives no second notice.
  EXPECT_EQ(silenced, std::vector<bool>{true});
  EXPECT_EQ(notices, 1);
}

TEST(RunKeys, EveryFrontEndReadsTheSameKeys) {
  struct Case {
    char32_t code;
    std::optional<RunRequest> request;
  };
  const Case cases[] = {
      {U'\x1b', RunRequest::kStop},
      {U' ', RunRequest::kTogglePause},
      {U'p', RunRequest::kTogglePause},
      {U'P', RunRequest::kTogglePause},
      {U'q', std::nullopt},
      {U'\r', std::nullopt},
  };
  // The code is cast to an integer so that a failure prints its number, as a char32_t cannot be
  // streamed as a character.
  for (const Case& c : cases) EXPECT_EQ(host::RunRequestForKey(c.code), c.request) << uint32_t{c.code};
}

}  // namespace
