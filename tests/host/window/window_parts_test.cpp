// The window's parts that need no display: its keys, the frame hand-over
// between threads, and the screenshot file.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <vector>

#include "host/recording/video_picture.h"
#include "host/window/frame_mailbox.h"
#include "host/window/screenshot.h"
#include "host/window/window_keys.h"
#include "tests/support/test_files.h"
#include "tests/support/test_folder.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using test_support::ReadText;
using test_support::TestFolder;

// Builds a key press as SDL would deliver it. SDL sets a nonzero repeat on the presses it
// generates while a key is held down.
SDL_Event KeyDown(SDL_Keycode key, Uint16 modifiers = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = key;
  event.key.keysym.mod = modifiers;
  event.key.repeat = repeat;
  return event;
}

TEST(WindowKeys, EachKeyAsksForItsOwnThing) {
  struct Case {
    const char* name;
    SDL_Event event;
    WindowRequest request;
  };
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  // Space asks for a pause when pressed, so getting nothing here can only come from the event's
  // type.
  SDL_Event release = KeyDown(SDLK_SPACE);
  release.type = SDL_KEYUP;
  // Enter needs either Alt key to switch full screen and is an ordinary key without it. Alt by
  // itself asks for nothing, so starting Alt+Enter does not already count as a key press. A
  // repeated Space is ignored too, or holding it would flip the pause over and over.
  const Case cases[] = {
      {"Esc", KeyDown(SDLK_ESCAPE), WindowRequest::kStop},
      {"quit (Ctrl-C)", quit, WindowRequest::kStop},
      {"closing the window", close, WindowRequest::kStop},
      {"Space", KeyDown(SDLK_SPACE), WindowRequest::kTogglePause},
      {"P", KeyDown(SDLK_p), WindowRequest::kTogglePause},
      {"F11", KeyDown(SDLK_F11), WindowRequest::kToggleFullscreen},
      {"Alt+Enter", KeyDown(SDLK_RETURN, KMOD_LALT), WindowRequest::kToggleFullscreen},
      {"AltGr+keypad Enter", KeyDown(SDLK_KP_ENTER, KMOD_RALT), WindowRequest::kToggleFullscreen},
      {"F12", KeyDown(SDLK_F12), WindowRequest::kScreenshot},
      {"Enter alone", KeyDown(SDLK_RETURN), WindowRequest::kOtherKey},
      {"a letter", KeyDown(SDLK_q), WindowRequest::kOtherKey},
      {"Alt on its own", KeyDown(SDLK_LALT), WindowRequest::kNone},
      {"Space held down", KeyDown(SDLK_SPACE, KMOD_NONE, 1), WindowRequest::kNone},
      {"a key let go", release, WindowRequest::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(RequestFor(c.event), c.request) << c.name;
}

std::unique_ptr<platform::Frame> NumberedFrame(uint64_t number) {
  auto frame = std::make_unique<platform::Frame>();
  // Gives the frame a size and pixels, which saving a screenshot needs; the mailbox checks look
  // only at the number.
  frame->MakeBlack(true);
  frame->number = number;
  return frame;
}

// Frames change owner at each step: Offer gives one to the mailbox, Take hands the waiting one to
// the window, Return brings it back and TakeReturned passes the used ones on for another round. An
// offer that finds an untaken frame moves that older frame to the returned ones.
TEST(FrameMailbox, TheWindowTakesTheNewestAndEveryOtherFrameComesBack) {
  FrameMailbox mailbox;
  mailbox.Offer(NumberedFrame(1));
  mailbox.Offer(NumberedFrame(2));  // 1 was never taken
  std::unique_ptr<platform::Frame> taken = mailbox.Take();
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->number, 2u);
  // Taking empties the slot, so a second call gives null instead of the same frame again.
  EXPECT_FALSE(mailbox.Take());
  // Frame 3 arrives while the window still holds 2; giving 2 back must not disturb the waiting 3.
  mailbox.Offer(NumberedFrame(3));
  mailbox.Return(std::move(taken));
  // A set, because the order in which frames come back does not matter. Frame 1 was replaced
  // before anyone took it and frame 2 was returned after use.
  std::set<uint64_t> returned;
  for (const auto& frame : mailbox.TakeReturned()) returned.insert(frame->number);
  EXPECT_EQ(returned, (std::set<uint64_t>{1, 2}));
  EXPECT_TRUE(mailbox.TakeReturned().empty());
  ASSERT_TRUE((taken = mailbox.Take()));
  EXPECT_EQ(taken->number, 3u);
}

TEST(Screenshot, EachPixelIsTheFramesPixelUnderItsCentre) {
  // A 4x2 frame to 6x3: output column x takes column (2x + 1) * 4 / 12, row y row (2y + 1) * 2 / 6.
  platform::Frame frame;
  frame.width = 4;
  frame.height = 2;
  // Pixel i holds i, 10 + i and 20 + i, so a wrong pixel or swapped colours both show up.
  for (int i = 0; i < 8; ++i)
    frame.rgb.insert(frame.rgb.end(), {uint8_t(i), uint8_t(10 + i), uint8_t(20 + i)});
  const std::vector<uint8_t> scaled = ScaleNearest({frame.rgb.data(), frame.width, frame.height}, 6, 3);
  // Source pixels numbered row by row, the second row starting at 4. Column 4 takes 9 * 4 / 12 =
  // 3. The centre of output row 1 lies exactly between the source rows, and 3 * 2 / 6 = 1 picks
  // the lower one.
  const int expected_source[3][6] = {{0, 1, 1, 2, 3, 3}, {4, 5, 5, 6, 7, 7}, {4, 5, 5, 6, 7, 7}};
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 6; ++x) {
      const int i = expected_source[y][x];
      const uint8_t* p = &scaled[(y * 6 + x) * 3];
      EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{i, 10 + i, 20 + i})) << x << " " << y;
    }
  }
}

TEST(Screenshot, SavedUnderTheFrameNumberWithoutEverReplacingAFile) {
  const TestFolder dir;
  std::unique_ptr<platform::Frame> frame = NumberedFrame(7);
  // Someone's file and a link to another one already hold the first two names.
  { std::ofstream(dir / "zwermvonk-000007.png") << "mine"; }
  { std::ofstream(dir / "elsewhere") << "theirs"; }
  // A link's name counts as taken as well. Writing through it would overwrite the file it points
  // to.
  fs::create_symlink(dir / "elsewhere", dir / "zwermvonk-000007-2.png");
  const SavedScreenshot first = SaveScreenshot(*frame, dir.path());
  // The same frame number again, so the search for a free name goes one further, from -3 to -4.
  const SavedScreenshot second = SaveScreenshot(*frame, dir.path());
  EXPECT_EQ(first.error, "");
  EXPECT_EQ(first.path, dir / "zwermvonk-000007-3.png");
  EXPECT_EQ(second.path, dir / "zwermvonk-000007-4.png");
  EXPECT_EQ(ReadText(dir / "zwermvonk-000007.png"), "mine");
  EXPECT_EQ(ReadText(dir / "elsewhere"), "theirs");
  EXPECT_TRUE(fs::is_symlink(dir / "zwermvonk-000007-2.png"));
  // A PNG file starts with a byte that is no letter, followed by these three.
  EXPECT_EQ(ReadText(first.path).substr(1, 3), "PNG");
  // Both files hold the same frame, so anything that differs from one save to the next, such as a
  // time stamp, would fail here.
  EXPECT_EQ(ReadText(first.path), ReadText(second.path));
  // Nothing half-written is left behind.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++entries;
  // The two files and the link made above, plus the two screenshots; a leftover temporary file
  // would make six.
  EXPECT_EQ(entries, 5);
}

TEST(Screenshot, AFolderThatCannotBeWrittenIsReported) {
  const TestFolder dir;
  // The folder is never created. The failure comes back in the result, with an empty path, and the
  // temporary frame lives until the call is over.
  const SavedScreenshot saved = SaveScreenshot(*NumberedFrame(1), dir / "missing");
  EXPECT_TRUE(saved.path.empty());
  EXPECT_NE(saved.error.find("cannot write"), std::string::npos) << saved.error;
}

}  // namespace
}  // namespace host
