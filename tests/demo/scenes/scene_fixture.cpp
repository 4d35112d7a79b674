/*
 * Builds the virtual PC that each scene test runs on and records what a scene does to it. The
 * constructor hooks the machine's event sink, and a test then loads a song and fills picture
 * slots. Two file-level globals carry the saved timer handler and the test's hook, because an
 * interrupt handler is a plain function with no object. The port trace is drained at interrupts
 * and logged events, so each drain pairs the writes with a song position.
 */
#include "scene_fixture.h"

#include <cstdlib>
#include <sstream>

#include "gfx/picture.h"
#include "gfx/screen.h"
#include "gfx/sine_tables.h"
#include "platform/pc.h"
#include "player/engine/engine_state.h"
#include "player/engine/timer.h"
#include "player/entry_points.h"
#include "player/gus/gus.h"
#include "player/player.h"
#include "player/song/song.h"
#include "tests/support/test_files.h"
#include "tools/composer/composer.h"

namespace scene_test {

// Only pattern 0 sets the speed; the empty pattern 1 leaves it in force for the rest of the order
// list.
const char* const kFullScore = R"(title "full"
order 0 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1
pattern 0
00 --- .. F01
pattern 1
00 --- .. ...
)";

const char* const kSlowScore = R"(title "slow"
order 0 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1
pattern 0
00 --- .. F02
pattern 1
00 --- .. ...
)";

const char* const kQuickScore = R"(title "quick"
order 0 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1
pattern 0
00 --- .. F01 | --- .. D00
pattern 1
00 --- .. D00
)";

namespace {
platform::InterruptHandler g_player_handler = nullptr;
std::function<void()> g_on_interrupt;

void WatchingHandler() {
  // The player goes first, so the hook and the drain see the position that this tick produced.
  if (g_player_handler != nullptr) g_player_handler();
  if (g_on_interrupt) g_on_interrupt();
}

// The song position as CurrentOrder and CurrentRow give it, without the
// price of a query (the watch must not move time on).
uint8_t OrderNow() {
  const uint8_t counter = GetOrderCounter();
  return counter == 0 ? 0 : static_cast<uint8_t>(counter - 1);
}
// A row counter of 0 wraps to 255, while OrderNow clamps its 0 to order 0.
uint8_t RowNow() { return static_cast<uint8_t>(GetRowCounter() - 1); }
}  // namespace

std::vector<uint8_t> CompileOrFail(const char* score) {
  const composer::CompileResult result = composer::CompileScore(score, "test.score");
  // EXPECT rather than ASSERT, since a fatal assertion cannot return from a function with a
  // result.
  EXPECT_TRUE(result.ok()) << result.error;
  return result.module;
}

SceneTest::SceneTest(const platform::MachineProfile& profile)
    : machine_(std::make_unique<platform::Machine>(profile)), scope_(*machine_) {
  g_on_interrupt = nullptr;
  g_player_handler = nullptr;
  machine_->SetTimeLimit(120 * platform::kPicosecondsPerSecond);
  machine_->SetEventSink([this](platform::Picoseconds time, std::string_view fields) {
    // Draining first makes the counts stored below include all port writes made before the event.
    if (ports_) DrainPorts();
    events_.emplace_back(fields);
    event_moments_.push_back(
        {time, Dac(), ports_ ? ports_->BlankWaits() : 0, ports_ ? ports_->EntryWrites().size() : 0});
  });
  SetGusPort(0x220);
  ResetGus();
  // The sink is already set, so this mode change is the first entry of events_.
  machine_->Vga().SetMode(0x13);
}

SceneTest::~SceneTest() {
  // The hook may refer to locals of a test body that has ended, so it goes first.
  g_on_interrupt = nullptr;
  machine_->SetHostTurn(nullptr);
  ports_.reset();
  // A derived test's own trace vector is already destroyed here, so it must be detached before
  // UnloadModule runs.
  machine_->Bus().SetTrace(nullptr);
  UnloadModule();
}

void SceneTest::LoadSong(const char* score) {
  test_support::WriteBytes(song_folder_ / "song.mod", CompileOrFail(score));
  machine_->Dos().SetCurrentDirectory(song_folder_.path().string());
  LoadModule("song.mod", 0);
  ASSERT_TRUE(ModuleLoaded) << "load result " << static_cast<int>(LoadError);
}

void SceneTest::MakePicture(uint8_t slot, uint16_t width, uint16_t height,
                            const std::function<uint8_t(int, int)>& pixel,
                            const std::function<uint8_t(int)>& palette_byte) {
  PictureSlot& picture = Pictures[slot];
  picture.Width = width;
  picture.Height = height;
  picture.Pixels =
      static_cast<uint8_t*>(pc::DosReserve(static_cast<uint32_t>(width) * height + kPictureSlackBytes));
  ASSERT_NE(picture.Pixels, nullptr);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) picture.Pixels[y * width + x] = pixel(x, y);
  }
  // k counts bytes, three to an entry; the default keeps components within 0..63, so entry 21 gets
  // 63, 0, 1.
  for (int k = 0; k < 768; ++k)
    picture.Palette[k] = palette_byte ? palette_byte(k) : static_cast<uint8_t>(k % 64);
}

void SceneTest::WatchInterrupts(std::function<void()> hook) {
  g_on_interrupt = [this, hook = std::move(hook)] {
    if (ports_) DrainPorts();
    if (hook) hook();
  };
  auto install = [] {
    g_player_handler = pc::GetInterruptVector(platform::kTimerVector);
    pc::SetInterruptVector(platform::kTimerVector, &WatchingHandler);
  };
  if (MusicPlaying) {
    install();
    return;
  }
  // The card's output makes a host turn due every 512 sample frames (12 ms),
  // outside every handler: from the first after the scene has started the music.
  machine_->SetHostTurn([install](uint32_t) {
    // Without the vector comparison a second install would save WatchingHandler as the player's
    // handler, and it would call itself endlessly.
    if (MusicPlaying && pc::GetInterruptVector(platform::kTimerVector) != &WatchingHandler) install();
  });
}

void SceneTest::WatchPorts() { ports_ = std::make_unique<PortWatch>(machine_->Bus()); }

void SceneTest::DrainPorts() { ports_->Drain(OrderNow(), RowNow()); }

void SceneTest::PlayUntil(uint8_t order, uint8_t row) {
  for (;;) {
    const uint8_t o = CurrentOrder();
    const uint8_t r = CurrentRow();
    // Row 255 means no row has played yet; without the test, a wait for (0, 0) would end at once.
    if (o > order || (o == order && r >= row && r != 255)) return;
    machine_->Wait(platform::kPicosecondsPerMillisecond);
  }
}

SceneTest::EventMoment SceneTest::MomentOf(const std::string& prefix) const {
  for (size_t i = 0; i < events_.size(); ++i) {
    // The index is shared with event_moments_, so a test must not erase from events_ before
    // asking.
    if (events_[i].rfind(prefix, 0) == 0) return event_moments_[i];
  }
  ADD_FAILURE() << "no event " << prefix;
  return {};
}

std::vector<std::string> SceneTest::EventsStartingWith(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const std::string& event : events_) {
    if (event.rfind(prefix, 0) == 0) found.push_back(event);
  }
  return found;
}

}  // namespace scene_test
