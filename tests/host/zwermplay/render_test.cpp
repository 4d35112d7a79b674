// What zwermplay writes: audio that is music (not silent, not clipped, at the
// written pitch), the same bytes on every run, and the lengths asked for.
#include "host/zwermplay/render.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/host/zwermplay/run_zwermplay.h"
#include "tests/support/test_folder.h"
#include "tools/composer/sound_files.h"

namespace zwermplay_test {
namespace {

constexpr char kFourChannels[] = R"(
title "four voices"
order 0 1
instrument 1 "square" wave=square cycle=32 length=64 loop=0,64 volume=40
instrument 2 "sine" wave=sine cycle=64 length=640 loop=0,640 volume=48
instrument 3 "saw" wave=saw cycle=32 length=320 loop=0,320 volume=32
instrument 4 "tri" wave=triangle cycle=32 length=64 loop=0,64 volume=40
pattern 0
00 C-2 01 ... | C-1 02 ... | E-2 03 ... | G-2 04 ...
16 E-2 01 ... | G-1 02 ... | G-2 03 ... | C-3 04 ...
32 G-2 01 037 | C-1 02 A02 | C-3 03 447 | E-3 04 ...
48 C-3 01 ... | --- .. ... | --- .. EC3 | --- .. C10
pattern 1
00 D-2 01 F04 | D-1 02 ... | F-2 03 ... | A-2 04 ...
32 --- .. ... | --- .. ... | --- .. ... | --- .. D00
)";

constexpr char kOneNote[] = R"(
order 0
instrument 1 "sine" wave=sine cycle=32 length=64 loop=0,64 volume=64
pattern 0
00 A-2 01 ...
)";

struct Sound {
  int rate = 0;
  int channels = 0;
  std::vector<int16_t> samples;  // interleaved
};

Sound ReadSound(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  EXPECT_NE(file, nullptr) << path;
  Sound sound;
  if (file == nullptr) return sound;
  sound.rate = info.samplerate;
  sound.channels = info.channels;
  sound.samples.resize(static_cast<size_t>(info.frames * info.channels));
  sf_readf_short(file, sound.samples.data(), info.frames);
  sf_close(file);
  return sound;
}

std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(Render, FourChannelWavIsMusic) {
  const test_support::TestFolder dir;
  const std::string module = WriteModule(dir, "four.mod", kFourChannels);
  const std::string wav = (dir / "four.wav").string();
  const RunOutput run = RunWith({"--wav", wav, module});
  ASSERT_EQ(run.code, 0) << run.err;
  const Sound sound = ReadSound(wav);
  EXPECT_EQ(sound.rate, 44100);
  ASSERT_EQ(sound.channels, 2);
  // Order 0 (64 rows) and order 1 to its break at row 32: 97 rows at speed 6 and 4, 50 ticks a second.
  const double seconds = static_cast<double>(sound.samples.size() / 2) / sound.rate;
  EXPECT_NEAR(seconds, (64 * 6 + 33 * 4) / 50.0 + 0.02, 0.05);

  int peak = 0;
  double energy = 0;
  size_t quiet_blocks = 0;
  const size_t block = 4410 * 2;  // 0.1 s
  for (size_t start = 0; start + block <= sound.samples.size(); start += block) {
    double block_energy = 0;
    for (size_t i = start; i < start + block; ++i) {
      const int s = sound.samples[i];
      peak = std::max(peak, std::abs(s));
      block_energy += static_cast<double>(s) * s;
    }
    energy += block_energy;
    if (std::sqrt(block_energy / block) < 300) ++quiet_blocks;
  }
  const double rms = std::sqrt(energy / sound.samples.size());
  EXPECT_GT(rms, 1000);         // clearly audible
  EXPECT_LT(peak, 32767);       // never clipped
  EXPECT_LE(quiet_blocks, 1u);  // no silent stretch (the first block holds the 21 ms before the first row)
}

TEST(Render, SingleLoopedNoteSoundsAtItsPitch) {
  const test_support::TestFolder dir;
  const std::string module = WriteModule(dir, "note.mod", kOneNote);
  const std::string wav = (dir / "note.wav").string();
  const RunOutput run = RunWith({"--wav", wav, "--seconds", "3", module});
  ASSERT_EQ(run.code, 0) << run.err;
  const Sound sound = ReadSound(wav);
  ASSERT_EQ(sound.channels, 2);
  // A-2 is period 254: frequency word round(floor(3579364 / 254) x 100 / 4300) = 328, a step of
  // 328 / 1024 samples a frame at 44100 Hz through a 32-sample cycle: 441.43 Hz.
  const size_t first = 44100 / 2;  // past the start and the ramp up
  const size_t last = 44100 * 5 / 2;
  int crossings = 0;
  for (size_t f = first + 1; f < last; ++f) {
    const int a = sound.samples[2 * (f - 1)];
    const int b = sound.samples[2 * f];
    if ((a < 0) != (b < 0)) ++crossings;
  }
  const double hz = crossings / 2.0 / (static_cast<double>(last - first) / 44100);
  EXPECT_NEAR(hz, 441.43, 1.0);
}

TEST(Render, SameModuleGivesTheSameBytesAndFlacHoldsTheSameSamples) {
  const test_support::TestFolder dir;
  const std::string module = WriteModule(dir, "four.mod", kFourChannels);
  const std::string wav1 = (dir / "a.wav").string();
  const std::string wav2 = (dir / "b.wav").string();
  const std::string flac = (dir / "c.flac").string();
  ASSERT_EQ(RunWith({"--wav", wav1, "--seconds", "4", module}).code, 0);
  ASSERT_EQ(RunWith({"--wav", wav2, "--flac", flac, "--seconds", "4", module}).code, 0);
  EXPECT_EQ(FileBytes(wav1), FileBytes(wav2));
  const Sound w = ReadSound(wav1);
  const Sound f = ReadSound(flac);
  EXPECT_NEAR(static_cast<double>(w.samples.size()) / 2, 4 * 44100, 1);  // the frames due in those 4 s
  EXPECT_EQ(f.samples, w.samples);
}

TEST(Render, LoopsPlayTheSongThatManyTimes) {
  const test_support::TestFolder dir;
  const std::string module = WriteModule(dir, "four.mod", kFourChannels);
  const std::string once = (dir / "once.wav").string();
  const std::string twice = (dir / "twice.wav").string();
  ASSERT_EQ(RunWith({"--wav", once, module}).code, 0);
  ASSERT_EQ(RunWith({"--wav", twice, "--loops", "2", module}).code, 0);
  const double a = static_cast<double>(ReadSound(once).samples.size());
  const double b = static_cast<double>(ReadSound(twice).samples.size());
  // Order 1 stays at speed 4 the second time, so order 0 is shorter then: 64 x 4 + 33 x 4 ticks.
  EXPECT_NEAR((b - a) / 2 / 44100, (64 * 4 + 33 * 4) / 50.0, 0.01);
}

TEST(Render, AScoreWithASoundFileCompilesAndPlaysItAtItsPitch) {
  const test_support::TestFolder dir;
  // A second of 440 Hz, 16-bit stereo at 44100 Hz, made into an 8-bit mono sample at 16574 Hz.
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open((dir / "tone.wav").c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr);
  std::vector<int16_t> tone;
  for (int f = 0; f < 44100; ++f) {
    const auto s = static_cast<int16_t>(16000 * std::sin(2 * M_PI * 440 * f / 44100));
    tone.insert(tone.end(), {s, s});
  }
  sf_writef_short(file, tone.data(), 44100);
  sf_close(file);
  const composer::CompileResult compiled = composer::CompileScore(
      "order 0\ninstrument 1 \"tone\" sample \"tone.wav\" rate=16574\npattern 0\n00 C-3 01 ...\n",
      "tone.score", composer::FolderSoundReader(dir));
  ASSERT_TRUE(compiled.ok()) << compiled.error;
  WriteBytes(dir / "tone.mod", compiled.module);

  const std::string wav = (dir / "out.wav").string();
  const RunOutput run = RunWith({"--wav", wav, "--seconds", "1", (dir / "tone.mod").string()});
  ASSERT_EQ(run.code, 0) << run.err;
  const Sound sound = ReadSound(wav);
  // C-3 is period 214: frequency word round(floor(3579364 / 214) x 100 / 4300) = 389, so the
  // sample made for 16574 Hz plays at 389 / 1024 x 44100 Hz, a little above its 440 Hz.
  const double expected_hz = 440.0 * (389.0 / 1024 * 44100) / 16574;
  const size_t first = 44100 / 5;
  const size_t last = 44100 * 4 / 5;
  int crossings = 0;
  int peak = 0;
  for (size_t f = first + 1; f < last; ++f) {
    crossings += (sound.samples[2 * (f - 1)] < 0) != (sound.samples[2 * f] < 0);
    peak = std::max(peak, std::abs(static_cast<int>(sound.samples[2 * f])));
  }
  EXPECT_NEAR(crossings / 2.0 / (static_cast<double>(last - first) / 44100), expected_hz, 1.5);
  EXPECT_GT(peak, 2000) << "clearly audible";
}

TEST(Render, ASongThatComesBackPlaysAllItsLoopsAndOneThatNeverDoesStopsAtTheCapSayingWhy) {
  const test_support::TestFolder dir;
  // 64 rows at speed 31 and 12 ticks a second: 165.33 s a time through, so
  // twelve times through last longer than the cap.
  const std::string slow = WriteModule(dir, "slow.mod", R"(
order 0
instrument 1 "sine" wave=sine cycle=32 length=64 loop=0,64
pattern 0
00 A-2 01 F1F | --- .. F20
)");
  zwermplay::RenderRequest request;
  request.module_path = slow;
  request.loops = 12;
  const zwermplay::RenderResult twelve = zwermplay::RenderSong(request);
  ASSERT_EQ(twelve.error, "");
  EXPECT_EQ(twelve.notice, "");
  EXPECT_GT(twelve.music_seconds, zwermplay::kLongestSongSeconds);
  EXPECT_NEAR(twelve.music_seconds, 12 * 64 * 31 / 12.0, 1.0);

  // A break from row 63 to row 63 of the only order: the song stays on that
  // row, never starting a pattern anew.
  const std::string stuck = WriteModule(dir, "stuck.mod", R"(
order 0
instrument 1 "sine" wave=sine cycle=32 length=64 loop=0,64
pattern 0
00 A-2 01 ...
63 --- .. D63
)");
  request = {};
  request.module_path = stuck;
  const zwermplay::RenderResult capped = zwermplay::RenderSong(request);
  ASSERT_EQ(capped.error, "");
  EXPECT_EQ(capped.music_seconds, zwermplay::kLongestSongSeconds);
  EXPECT_EQ(
      capped.notice,
      "the song never again starts a pattern at an order it has played; stopped after 30 minutes (--seconds "
      "sets the time)");
  const RunOutput info = RunWith({"--info", stuck});
  EXPECT_NE(
      info.out.find("duration   none: the song never again starts a pattern at an order it has played (a "
                    "run stops after 30 minutes)\n"),
      std::string::npos)
      << info.out;
}

// Four parts, channel k on instrument k and with effects of its own; nothing
// in one channel steers the song.
constexpr const char* kParts[][4] = {
    {"C-2 01 ...", "C-1 02 ...", "E-2 03 ...", "G-2 04 ..."},
    {"--- .. A02", "--- .. 408", "--- .. 302", "--- .. EC3"},
    {"E-2 01 ...", "G-1 02 904", "G-2 03 ...", "C-3 04 ..."},
    {"G-2 01 037", "C-1 02 A02", "C-3 03 447", "E-3 04 C20"},
};
struct PartInstrument {
  const char* wave;
  const char* layout;
};
constexpr PartInstrument kPartInstruments[] = {
    {"wave=square cycle=32", "length=64 loop=0,64 volume=40"},
    {"wave=sine cycle=64", "length=640 loop=0,640 volume=48"},
    {"wave=saw cycle=32", "length=320 loop=0,320 volume=32"},
    {"wave=noise", "length=4000 volume=40"},
};

// The four parts; with `alone` (1-based) only that channel's instrument
// sounds, the others are silence of the same layout. The other channels still
// play their notes: the engine programs every channel before it starts their
// notes together, so the card sees the same writes at the same times.
std::string PartsScore(int alone = 0) {
  std::string score = "order 0\n";
  for (int k = 1; k <= 4; ++k) {
    const PartInstrument& instrument = kPartInstruments[k - 1];
    score += "instrument " + std::to_string(k) + " \"part\" " +
             (alone == 0 || alone == k ? instrument.wave : "wave=silence") + " " + instrument.layout + "\n";
  }
  score += "pattern 0\n";
  for (size_t row = 0; row < std::size(kParts); ++row) {
    score += std::to_string(10 + 12 * row);
    for (int channel = 1; channel <= 4; ++channel)
      score += (channel == 1 ? " " : " | ") + std::string(kParts[row][channel - 1]);
    score += "\n";
  }
  return score;
}

TEST(Render, ASoloedOrMutedChannelSoundsAsTheModuleWithOnlyThatChannelsSound) {
  const test_support::TestFolder dir;
  const std::string all = WriteModule(dir, "all.mod", PartsScore());
  const std::string full_mix = (dir / "all.wav").string();
  ASSERT_EQ(RunWith({"--wav", full_mix, all}).code, 0);
  for (int channel = 1; channel <= 4; ++channel) {
    SCOPED_TRACE(channel);
    const std::string alone = (dir / ("alone" + std::to_string(channel) + ".wav")).string();
    ASSERT_EQ(RunWith({"--wav", alone, WriteModule(dir, "one.mod", PartsScore(channel))}).code, 0);
    std::string others;
    for (int other = 1; other <= 4; ++other) {
      if (other != channel) others += (others.empty() ? "" : ",") + std::to_string(other);
    }
    const std::string soloed = (dir / "solo.wav").string();
    const std::string muted = (dir / "mute.flac").string();
    const RunOutput run =
        RunWith({"--wav", soloed, "--solo", std::to_string(channel), "--flac", muted, "--mute", others, all});
    ASSERT_EQ(run.code, 0) << run.err;
    const Sound sound = ReadSound(alone);
    EXPECT_GT(std::count_if(sound.samples.begin(), sound.samples.end(), [](int16_t s) { return s != 0; }),
              10000);
    EXPECT_TRUE(FileBytes(soloed) == FileBytes(alone));
    EXPECT_TRUE(ReadSound(muted).samples == sound.samples);
    EXPECT_TRUE(FileBytes(full_mix) != FileBytes(alone));
  }
}

TEST(Render, BenchReportsTheSpeed) {
  const test_support::TestFolder dir;
  const RunOutput run = RunWith({"--bench", WriteModule(dir, "four.mod", kFourChannels)});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("s of music per CPU second"), std::string::npos) << run.out;
}

// --volume scales the card's mix sample by sample (cut toward zero), and
// clips what goes past full scale, in the WAV and FLAC alike.
TEST(Render, VolumeScalesTheMixAndClipsAtFullScale) {
  const test_support::TestFolder dir;
  // Four full squares in step: loud enough to clip at 200 %.
  const std::string module = WriteModule(dir, "loud.mod", R"(
order 0
instrument 1 "square" wave=square cycle=32 length=64 loop=0,64 volume=64
pattern 0
00 C-2 01 ... | C-2 01 ... | C-2 01 ... | C-2 01 ...
15 --- .. D00
)");
  const std::string plain = (dir / "plain.wav").string();
  ASSERT_EQ(RunWith({"--wav", plain, module}).code, 0);
  const Sound reference = ReadSound(plain);
  ASSERT_FALSE(reference.samples.empty());
  bool clipped_somewhere = false;
  for (int percent : {0, 50, 130, 200}) {
    SCOPED_TRACE(percent);
    const std::string wav = (dir / ("v" + std::to_string(percent) + ".wav")).string();
    const std::string flac = (dir / ("v" + std::to_string(percent) + ".flac")).string();
    const RunOutput run =
        RunWith({"--volume", std::to_string(percent), "--wav", wav, "--flac", flac, module});
    ASSERT_EQ(run.code, 0) << run.err;
    const Sound scaled = ReadSound(wav);
    ASSERT_EQ(scaled.samples.size(), reference.samples.size());
    size_t wrong = 0;
    for (size_t i = 0; i < scaled.samples.size(); ++i) {
      const int want = std::clamp(reference.samples[i] * percent / 100, -32768, 32767);
      clipped_somewhere = clipped_somewhere || want != reference.samples[i] * percent / 100;
      wrong += scaled.samples[i] != want;
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(ReadSound(flac).samples, scaled.samples);
  }
  EXPECT_TRUE(clipped_somewhere) << "the loudest case reaches full scale";
}

// What the live keys send at a host turn reaches the mix from there on, for
// the file as for the loudspeaker: here every channel left out, then the
// volume at 0 % after they sound again.
TEST(Render, ChannelsAndVolumeFromATurnTakeHoldThere) {
  const test_support::TestFolder dir;
  const std::string module = WriteModule(dir, "four.mod", kFourChannels);
  const std::string wav = (dir / "turns.wav").string();
  host::SoundFileWriter writer;
  zwermplay::RenderRequest request;
  request.module_path = module;
  request.seconds = 3;
  request.files = {&writer};
  request.on_start = [&](const zwermplay::RenderStart& start) {
    return writer.Open(wav, host::SoundFileFormat::kWav, static_cast<int>(start.sample_rate), 2);
  };
  int last_second = -1;
  request.on_turn = [&last_second](const zwermplay::PlayPosition& position) {
    zwermplay::TurnReply reply;
    const int second = static_cast<int>(position.music_seconds);
    if (second != last_second) {
      if (second == 1) reply.silenced_channels = 0b1111;
      if (second == 2) reply.silenced_channels = 0, reply.volume_percent = 0;
      last_second = second;
    }
    return reply;
  };
  ASSERT_EQ(zwermplay::RenderSong(request).error, "");
  ASSERT_EQ(writer.Close(), "");
  const Sound sound = ReadSound(wav);
  ASSERT_GE(sound.samples.size(), 3u * 44100 * 2);
  auto loudest = [&](double from, double to) {
    int peak = 0;
    for (size_t i = static_cast<size_t>(from * 44100) * 2; i < static_cast<size_t>(to * 44100) * 2; ++i) {
      peak = std::max(peak, std::abs(static_cast<int>(sound.samples[i])));
    }
    return peak;
  };
  EXPECT_GT(loudest(0.1, 0.9), 1000) << "music before the first turn past a second";
  // A turn comes every 11.6 ms of music: within 0.02 s of the second it holds.
  EXPECT_EQ(loudest(1.02, 1.98), 0) << "every channel left out";
  EXPECT_EQ(loudest(2.02, 3.0), 0) << "the volume at 0 %";
}

TEST(Render, UnwritableOutputFails) {
  const test_support::TestFolder dir;
  const RunOutput run = RunWith(
      {"--wav", (dir / "no" / "such" / "dir.wav").string(), WriteModule(dir, "four.mod", kFourChannels)});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace zwermplay_test
