/*
 * Puts hand-made events in SDL's queue and checks what PollStopRequest makes of them. Each test
 * starts the event subsystem and shuts it down again, so no event carries over to the next. A call
 * has to empty the whole queue, which is why a second call in a row must find no stop.
 */
#include "host/sdl/live_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace host {
namespace {

class PollStopRequestTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

  static void PushKey(SDL_Keycode key, Uint32 type = SDL_KEYDOWN) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
  }
  static void PushQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
  }
};

TEST_F(PollStopRequestTest, EscAndQuitStopOtherInputDoesNot) {
  EXPECT_FALSE(PollStopRequest());

  PushKey(SDLK_SPACE);
  PushKey(SDLK_q);
  // Only the press of Esc counts, so its release must not stop the run.
  PushKey(SDLK_ESCAPE, SDL_KEYUP);
  EXPECT_FALSE(PollStopRequest());

  PushKey(SDLK_ESCAPE);
  EXPECT_TRUE(PollStopRequest());
  EXPECT_FALSE(PollStopRequest()) << "the request was taken with its event";

  PushQuit();
  EXPECT_TRUE(PollStopRequest());
}

TEST_F(PollStopRequestTest, AStopBehindOtherEventsIsStillSeen) {
  PushKey(SDLK_a);
  PushKey(SDLK_ESCAPE);
  PushKey(SDLK_b);
  EXPECT_TRUE(PollStopRequest());
  EXPECT_FALSE(PollStopRequest()) << "every waiting event was taken";
}

}  // namespace
}  // namespace host
