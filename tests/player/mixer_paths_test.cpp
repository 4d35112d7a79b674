// Songs through every version of the card's mixer: the same bytes as the plain
// loop, whatever the player asks of the card.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gf1.h"
#include "platform/machine.h"
#include "player/entry_points.h"
#include "player/gus/gus.h"
#include "player/player.h"
#include "system/system_scope.h"
#include "tools/composer/composer.h"

namespace player_test {
namespace {

using platform::Gf1MixerPath;

// Notes of every length, loops and one-shots, slides, vibrato, sample offsets,
// cuts and a tempo change on four channels.
constexpr char kFourChannels[] = R"(
order 0 1
instrument 1 "square" wave=square cycle=32 length=64 loop=0,64 volume=40
instrument 2 "sine" wave=sine cycle=64 length=6400 loop=0,6400 volume=48
instrument 3 "saw" wave=saw cycle=30 length=3000 volume=32
instrument 4 "noise" wave=noise length=2048 loop=1024,1024 volume=40 finetune=-3
pattern 0
00 C-2 01 ... | C-1 02 ... | E-2 03 ... | G-2 04 ...
04 --- .. A04 | --- .. 408 | --- .. ... | B-3 04 ...
08 E-2 01 ... | G-1 02 905 | G-2 03 910 | C-3 04 EC2
16 C-3 01 302 | --- .. 302 | C-1 03 ... | C-1 04 ...
24 --- .. 302 | C-2 02 ... | --- .. E93 | C#3 04 C20
32 G-2 01 037 | C-1 02 A02 | C-3 03 447 | E-3 04 F03
48 C-3 01 ... | --- .. ... | --- .. EC3 | --- .. C10
pattern 1
00 D-2 01 F04 | D-1 02 ... | F-2 03 ... | A-2 04 ...
16 B-3 02 ... | B-3 01 ... | B-3 03 9FF | B-3 04 ...
32 --- .. ... | --- .. ... | --- .. ... | --- .. D00
)";

// Eight channels at once, high and low, mostly one-shots.
constexpr char kEightChannels[] = R"(
signature 8CHN
order 0
instrument 1 "tri" wave=triangle cycle=16 length=512 volume=64
instrument 2 "noise" wave=noise length=8000 volume=50 finetune=7
instrument 3 "saw" wave=saw cycle=64 length=128 loop=0,128 volume=30
pattern 0
00 C-1 01 ... | E-1 02 ... | G-1 03 ... | C-2 01 ... | E-2 02 ... | G-2 03 ... | C-3 01 ... | B-3 02 ...
08 C-3 03 ... | B-3 01 ... | C-1 02 ... | G-3 03 ... | D-1 01 ... | A-2 02 ... | F-1 03 ... | E-3 01 ...
16 C-2 01 A0F | C-2 02 A0F | C-2 03 A0F | C-2 01 A0F | C-2 02 ... | C-2 03 ... | C-2 01 ... | C-2 02 ...
40 C-3 02 ... | C-3 01 ... | C-3 03 ... | C-3 02 ... | C-3 01 ... | C-3 03 ... | C-3 02 ... | C-3 01 ...
)";

// EXPECT_TRUE is used because a fatal ASSERT can only stand in a function returning void. A score
// that fails to compile is thus reported with the composer's message, and the test runs on.
std::vector<uint8_t> Compile(std::string_view score) {
  composer::CompileResult result = composer::CompileScore(score, "test.score");
  EXPECT_TRUE(result.ok()) << result.error;
  return result.module;
}

// The stream is opened in binary mode and read through istreambuf_iterator, which neither skips
// white space nor translates line ends. If the file is missing, the failure is reported and an
// empty vector returned.
std::vector<uint8_t> ShippedSong() {
  std::ifstream in(std::string(ZV_BIN_DIR) + "/kobaltje.mod", std::ios::binary);
  EXPECT_TRUE(in) << "kobaltje.mod is built beside the programs";
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The card's output for the song's first seconds, on a fresh PC mixing through path.
std::vector<int16_t> Play(const std::vector<uint8_t>& module, Gf1MixerPath path, int seconds) {
  // Each call builds its own machine, so no card or player state passes from one run to the next
  // and two runs can differ only in the mixer path. The path is chosen before InitGus and before
  // any sound is rendered.
  platform::Machine machine;
  SystemScope scope(machine);
  platform::Gf1& card = *machine.Gf1();
  EXPECT_TRUE(card.SetMixerPath(path));
  InitGus();
  EXPECT_EQ(LoadModuleMemory(module.data(), static_cast<uint32_t>(module.size())), LoadResult::kLoaded);
  ModuleLoaded = true;
  StartMusic();
  std::vector<int16_t> output;
  const platform::Picoseconds slice = 10 * platform::kPicosecondsPerMillisecond;
  // Simulated time advances in steps of 10 ms, 100 to the second, so 12 seconds take 1200 steps.
  // After each wait the card renders up to the new time and its samples are collected. Both runs
  // being compared use the same steps.
  for (int step = 0; step < seconds * 100; ++step) {
    machine.Wait(slice);
    card.RenderUpTo(machine.Now());
    card.TakeOutput(output);
  }
  // The music is stopped while the machine and the system scope still exist; both are destroyed
  // when the function returns.
  StopMusic();
  return output;
}

class SongThroughMixerPath : public ::testing::TestWithParam<Gf1MixerPath> {};

// GoogleTest accepts only letters, digits and underscores in these suffixes, so the path names
// must keep to them and differ from each other.
std::string PathName(const ::testing::TestParamInfo<Gf1MixerPath>& info) {
  return std::string(platform::Gf1MixerPathName(info.param));
}

// The plain path is left out because it is the reference the other two are compared with.
INSTANTIATE_TEST_SUITE_P(Wide, SongThroughMixerPath,
                         ::testing::Values(Gf1MixerPath::kSsse3, Gf1MixerPath::kAvx2), PathName);

TEST_P(SongThroughMixerPath, GivesThePlainLoopsBytes) {
  // The check comes before any playing, because Play expects SetMixerPath to succeed and would
  // report a failure on a processor without the instructions.
  if (!platform::Gf1MixerPathSupported(GetParam()))
    GTEST_SKIP() << "the " << platform::Gf1MixerPathName(GetParam()) << " mixer: this processor lacks it";
  struct Song {
    const char* name;
    std::vector<uint8_t> module;
    int seconds;
  };
  // The seconds are card time, not running time. The two scores exercise effects and channel
  // counts in short runs, while the shipped song is followed for 150 seconds.
  const Song songs[] = {{"four channels", Compile(kFourChannels), 12},
                        {"eight channels", Compile(kEightChannels), 8},
                        {"kobaltje.mod", ShippedSong(), 150}};
  for (const Song& song : songs) {
    SCOPED_TRACE(song.name);
    const std::vector<int16_t> plain = Play(song.module, Gf1MixerPath::kPlain, song.seconds);
    ASSERT_GT(plain.size(), 0u);
    // Two silent outputs would compare equal, so the reference must hold at least one sample that
    // is not zero.
    EXPECT_NE(std::count(plain.begin(), plain.end(), 0), static_cast<std::ptrdiff_t>(plain.size()));
    // Compared as a whole, so a failure does not print millions of samples.
    EXPECT_TRUE(Play(song.module, GetParam(), song.seconds) == plain);
  }
}

}  // namespace
}  // namespace player_test
