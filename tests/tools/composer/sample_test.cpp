// `sample "FILE"` instruments: sound files of any rate, width and channel
// count become 8-bit mono samples at the score's rate, and only files inside
// the score's folder are read.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "host/module/module_reader.h"
#include "tests/tools/composer/instrument_checks.h"
#include "tests/tools/composer/sound_file_fixture.h"
#include "tools/composer/composer.h"
#include "tools/composer/sound_files.h"

namespace composer {
namespace {

using composer_test::FolderTest;
using composer_test::Sine;
using composer_test::WriteLevels;
using composer_test::WriteSound;
using composer_test::ZeroCrossings;

// Each test writes sound files into a fresh folder, compiles a three-line score whose last line is
// the instrument under test, and checks either the instrument read back or the error text. Compile
// gives the raw result, for faults and whole-module checks, and Instrument goes on to the parsed
// record. Input is written at 32-bit scale or as levels of +-1, while expectations are in 8-bit
// steps, so the scale of each input matters.
constexpr int32_t kStep = 1 << 24;  // one 8-bit step at 32-bit scale

class Sample : public FolderTest {
 protected:
  CompileResult Compile(const std::string& instrument_line) {
    return CompileScore("order 0\npattern 0\n" + instrument_line + "\n", "song.score",
                        FolderSoundReader(dir_));
  }

  host::ModuleInstrumentRecord Instrument(const std::string& instrument_line) {
    return composer_test::FirstInstrument(Compile(instrument_line));
  }
};

TEST_F(Sample, EightBitMonoAtTheScoresRateIsCopiedAndPaddedToAWord) {
  std::vector<int32_t> frames;
  // Runs from -128 to 126. Stopping one short of 127 makes the frame count odd, which is what
  // calls for the padding byte.
  for (int i = 0; i < 255; ++i) frames.push_back((i - 128) * kStep);
  WriteSound(dir_ / "ramp.wav", SF_FORMAT_PCM_U8, 8287, 1, frames);
  const host::ModuleInstrumentRecord r =
      Instrument("instrument 1 \"ramp\" sample \"ramp.wav\" rate=8287 loop=2,100 volume=50");
  ASSERT_EQ(r.sample.size(), 256u);  // 255 frames and one 0 to make whole words
  for (int i = 0; i < 255; ++i) EXPECT_EQ(r.sample[i], i - 128) << i;
  EXPECT_EQ(r.sample[255], 0);
  EXPECT_EQ(r.length_words, 128);
  EXPECT_EQ(r.loop_start, 1);  // words, as the layout stores them
  EXPECT_EQ(r.loop_length, 50);
  EXPECT_EQ(r.volume, 50);
}

TEST_F(Sample, ChannelsAreAveragedAndRoundedHalfAwayFromZero) {
  // Frames of (left, right) in 8-bit steps and the mono sample they give.
  const std::vector<std::array<int, 3>> cases = {
      {100, 50, 75},      {1, 2, 2},       {-1, -2, -2}, {127, 127, 127},
      {-128, -128, -128}, {-128, 127, -1}, {0, 0, 0},    {3, -3, 0},
  };
  std::vector<int32_t> frames;
  for (const auto& c : cases) {
    // One 8-bit step is 256 in 16 bits, and 65536 lifts that to 32-bit scale. The 16-bit file
    // therefore holds each level exactly, and any rounding seen comes from the averaging: (1 + 2)
    // / 2 = 1.5 gives 2, and (-128 + 127) / 2 = -0.5 gives -1.
    frames.push_back(c[0] * 256 * 65536);
    frames.push_back(c[1] * 256 * 65536);
  }
  WriteSound(dir_ / "pairs.wav", SF_FORMAT_PCM_16, 16574, 2, frames);
  const host::ModuleInstrumentRecord r =
      Instrument("instrument 1 \"pairs\" sample \"pairs.wav\"");  // default rate 16574
  // Eight frames are already whole words, so no padding is added.
  ASSERT_EQ(r.sample.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(r.sample[i], cases[i][2]) << cases[i][0] << "," << cases[i][1];
}

TEST_F(Sample, ResamplingKeepsPitchAndLevel) {
  struct Case {
    int file_rate;
    int channels;
    int format;
    int score_rate;
  };
  const Case cases[] = {
      {44100, 2, SF_FORMAT_PCM_16, 16574},  // down
      {8000, 1, SF_FORMAT_PCM_U8, 16574},   // up
      {48000, 1, SF_FORMAT_PCM_24, 22050},
      {11025, 2, SF_FORMAT_FLOAT, 8287},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.file_rate) + " Hz to " + std::to_string(c.score_rate) + " Hz");
    // Half a second of tone: rate / 2 frames, the same on every channel, so averaging the channels
    // leaves the level alone.
    WriteSound(dir_ / "tone.wav", c.format, c.file_rate, c.channels,
               Sine(c.file_rate / 2, c.channels, 441, c.file_rate, 0.5));
    const host::ModuleInstrumentRecord r =
        Instrument("instrument 1 \"tone\" sample \"tone.wav\" rate=" + std::to_string(c.score_rate));
    // Half a second at the score's rate, rounded up to a whole word.
    EXPECT_EQ(r.sample.size(), static_cast<size_t>((c.score_rate / 2 + 1) / 2 * 2));
    // Away from the ends: 441 Hz (two crossings a cycle) at half of full scale.
    const size_t from = r.sample.size() / 10;
    const size_t to = r.sample.size() * 9 / 10;
    const double seconds = static_cast<double>(to - from) / c.score_rate;
    // The middle four fifths last about 0.4 s, where one crossing more or less moves the result by
    // about 1.25 Hz. The tolerance of 3 allows for two.
    EXPECT_NEAR(ZeroCrossings(r.sample, from, to) / 2.0 / seconds, 441, 3);
    const auto [low, high] = std::minmax_element(r.sample.begin() + from, r.sample.begin() + to);
    EXPECT_NEAR(*high, 64, 2);
    EXPECT_NEAR(*low, -64, 2);
  }
}

TEST_F(Sample, FloatFilesGiveTheSameSampleAsTheSameSoundInSixteenBits) {
  // A quiet tone in 16-bit steps, so every format holds it exactly.
  std::vector<double> levels;
  for (int f = 0; f < 4000; ++f) {
    // Rounding to whole multiples of 1/32768 matters: a float's 24-bit significand holds these
    // values exactly, so a difference between files can only come from how they are read or
    // converted.
    levels.push_back(std::round(9000 * std::sin(2 * M_PI * 441 * f / 16574.0)) / 32768);
  }
  WriteLevels(dir_ / "pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16574, 1, levels);
  const host::ModuleInstrumentRecord expected = Instrument("instrument 1 \"t\" sample \"pcm16.wav\"");
  ASSERT_FALSE(expected.sample.empty());
  // The peak should be near 9000 / 32768 * 128 = 35. Without this check, files that all came back
  // silent would compare equal.
  ASSERT_GT(*std::max_element(expected.sample.begin(), expected.sample.end()), 30);
  const std::pair<const char*, int> cases[] = {
      {"f32.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
      {"f64.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE},
      {"f32.aiff", SF_FORMAT_AIFF | SF_FORMAT_FLOAT},
      {"f64.aiff", SF_FORMAT_AIFF | SF_FORMAT_DOUBLE},
  };
  for (const auto& [name, format] : cases) {
    WriteLevels(dir_ / name, format, 16574, 1, levels);
    EXPECT_EQ(Instrument("instrument 1 \"t\" sample \"" + std::string(name) + "\"").sample, expected.sample)
        << name;
  }
}

TEST_F(Sample, FloatLevelsPastFullScaleAreClipped) {
  // 1.5 of full scale is 192 steps, which would wrap to -64 in eight bits if it were not clipped
  // to 127.
  WriteLevels(dir_ / "loud.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 16574, 1, {1.5, -1.5, 0.5, -0.5});
  const host::ModuleInstrumentRecord r = Instrument("instrument 1 \"loud\" sample \"loud.wav\"");
  EXPECT_EQ(r.sample, (std::vector<int8_t>{127, -128, 64, -64}));
}

TEST_F(Sample, ResamplingDownRemovesWhatTheLowerRateCannotHold) {
  // 12 kHz is above the 8287 Hz a 16574 Hz sample can hold: it must not fold back as a lower tone.
  WriteSound(dir_ / "high.wav", SF_FORMAT_PCM_16, 44100, 1, Sine(22050, 1, 12000, 44100, 0.9));
  const host::ModuleInstrumentRecord r = Instrument("instrument 1 \"high\" sample \"high.wav\"");
  // Leaves out 100 samples at each end, where the tone starts and stops abruptly. Folded back,
  // 12000 Hz would show as 16574 - 12000 = 4574 Hz at up to 115 steps.
  const auto [low, high] = std::minmax_element(r.sample.begin() + 100, r.sample.end() - 100);
  EXPECT_LE(std::max<int>(-*low, *high), 1);
}

TEST_F(Sample, SameBytesOnEveryBuild) {
  // A sawtooth made from integers, so the input is the same everywhere too.
  std::vector<int32_t> frames;
  // Values run from -500 to 500 times 4000000, so at most 2000000000 either way, which fits in 32
  // bits.
  for (int i = 0; i < 30000; ++i) frames.push_back(((i * 37) % 1001 - 500) * 4000000);
  WriteSound(dir_ / "saw.wav", SF_FORMAT_PCM_32, 44100, 1, frames);
  const CompileResult result = Compile("instrument 1 \"saw\" sample \"saw.wav\" rate=16574");
  ASSERT_TRUE(result.ok()) << result.error;
  uint32_t hash = 2166136261u;
  // FNV-1a over the whole module, so a change to the header, pattern or instrument fields alters
  // the hash as well as one to the sample.
  for (uint8_t b : result.module) hash = (hash ^ b) * 16777619u;
  // Known-good value from this composer: a change means the conversion changed,
  // on purpose (update it) or because arithmetic differs between builds (a fault).
  EXPECT_EQ(hash, 0x560b8da0u) << std::hex << hash;
}

TEST_F(Sample, FaultsNameTheFileAndWhy) {
  WriteSound(dir_ / "ok.wav", SF_FORMAT_PCM_16, 16574, 1, std::vector<int32_t>(100, 0));
  // Five seconds become 82870 bytes at 16574 Hz, past the 65534 limit. The frame count in the
  // message is that limit at the file's rate: 65534 * 44100 / 16574, rounded down to 174372.
  WriteSound(dir_ / "long.wav", SF_FORMAT_PCM_16, 44100, 1, std::vector<int32_t>(5 * 44100, 0));
  std::ofstream(dir_ / "notes.txt") << "not a sound\n";
  std::filesystem::create_directories(dir_ / "folder.wav");
  std::filesystem::create_directories(dir_ / "sub");
  // A valid sound file beside the test's folder, named after it. The link to it must be refused
  // for where it leads, not because the target is missing or unreadable.
  const auto outside = dir_.parent_path() / (dir_.filename().string() + "_outside.wav");
  WriteSound(outside, SF_FORMAT_PCM_16, 16574, 1, std::vector<int32_t>(100, 0));
  std::filesystem::create_symlink(outside, dir_ / "sub" / "link.wav");
  // An ordinary open of a pipe for reading waits for a writer, so this case would hang if the file
  // type were not checked first.
  ASSERT_EQ(mkfifo((dir_ / "pipe.wav").c_str(), 0600), 0);

  struct Case {
    std::string line;
    std::string error;  // after "song.score:3:"
  };
  // The number before each message is the column. Column 18 is the word after the instrument's
  // name, 25 the opening quote of the file name, 34 the first setting after "ok.wav", and 39 the
  // value after `loop=` or `rate=`. The path sub/../ok.wav is refused although it would end at a
  // file inside the folder, since any `..` is a fault.
  const std::vector<Case> cases = {
      {"instrument 1 \"x\" sample \"/etc/passwd\"",
       "25: sound file \"/etc/passwd\" is an absolute path; name it relative to the score's folder"},
      {"instrument 1 \"x\" sample \"../ok.wav\"",
       "25: sound file \"../ok.wav\" climbs with `..`; it must lie in the score's folder"},
      {"instrument 1 \"x\" sample \"sub/../ok.wav\"",
       "25: sound file \"sub/../ok.wav\" climbs with `..`; it must lie in the score's folder"},
      {"instrument 1 \"x\" sample \"sub/link.wav\"",
       "25: sound file \"sub/link.wav\" leads out of the score's folder (through a symbolic link)"},
      {"instrument 1 \"x\" sample \"\"", "25: sound file \"\" has no name"},
      {"instrument 1 \"x\" sample \"missing.wav\"",
       "25: sound file \"missing.wav\" cannot be found (No such file or directory)"},
      {"instrument 1 \"x\" sample \"folder.wav\"", "25: sound file \"folder.wav\" is not a regular file"},
      {"instrument 1 \"x\" sample \"pipe.wav\"", "25: sound file \"pipe.wav\" is not a regular file"},
      {"instrument 1 \"x\" sample \"long.wav\"",
       "25: sound file \"long.wav\" is 220500 frames at 44100 Hz; at 16574 Hz a module sample holds 174372 "
       "of "
       "them (65534 bytes)"},
      {"instrument 1 \"x\" sample \"ok.wav\" loop=0,102",
       "39: loop 0,102 ends at byte 102, beyond the sample's length 100"},
      {"instrument 1 \"x\" sample \"ok.wav\" rate=1000", "39: rate 1000 is outside 2000..44100"},
      {"instrument 1 \"x\" sample \"ok.wav\" length=64",
       "34: `length` belongs to a wave instrument; a sample takes its sound from the file"},
      {"instrument 1 \"x\" sample \"ok.wav\" colour=red",
       "34: unknown instrument setting `colour` (expected rate, loop, volume, finetune)"},
      {"instrument 1 \"x\" sample \"ok.wav\" recipe",
       "34: an instrument takes its sound from a file or from a recipe, not both"},
      {"instrument 1 \"x\" sample ok.wav",
       "18: expected the sound file's name as a quoted string after `sample`"},
      {"instrument 1 \"x\" wave=sine length=2 rate=8000",
       "37: `rate` belongs to a `sample \"FILE\"` instrument"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const CompileResult result = Compile(c.line);
    EXPECT_EQ(result.error, "song.score:3:" + c.error);
    // A fault leaves no partly built module behind.
    EXPECT_TRUE(result.module.empty());
  }
  // Text that is not sound: libsndfile's own reason follows.
  EXPECT_TRUE(Compile("instrument 1 \"x\" sample \"notes.txt\"")
                  .error.starts_with(
                      "song.score:3:25: sound file \"notes.txt\" is not a sound file libsndfile reads ("));
  // Compiled without a folder (as from a string), no file is read at all.
  EXPECT_EQ(
      CompileScore("order 0\npattern 0\ninstrument 1 \"x\" sample \"ok.wav\"\n", "song.score").error,
      "song.score:3:25: sound file \"ok.wav\" cannot be read: this score is compiled without its folder");
  // This file lies outside dir_, so removing the test's folder does not remove it.
  std::filesystem::remove(outside);
}

}  // namespace
}  // namespace composer
