// `zwermcompose --dump`: a module comes back from its score and samples byte
// for byte, what no statement says is kept in raw lines, and what cannot be
// kept is refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/test_files.h"
#include "tests/tools/composer/sound_file_fixture.h"
#include "tools/composer/composer.h"
#include "tools/composer/module_dump.h"
#include "tools/composer/score.h"

namespace composer {
namespace {

namespace fs = std::filesystem;
using composer_test::FolderTest;

using test_support::ReadBytes;
using test_support::ReadText;

// Compiles a dump's score with its samples as the WAV files beside it would give them.
std::vector<uint8_t> CompileDump(const ModuleDump& dump) {
  // Serves the samples from memory in place of files: a path named in the score is looked up among
  // the dumped samples. An empty string reports success and any other text is the error. The
  // capture by reference holds because CompileScore runs before this function returns.
  const SoundReader sounds = [&dump](const std::string& path, int, Sound* sound) -> std::string {
    for (const DumpedSample& s : dump.samples) {
      if (s.file_name != path) continue;
      *sound = {kDefaultSampleRate, 1, {}};
      // Puts the 8-bit value in the top byte of a 32-bit sample, so -127 becomes -2130706432.
      // Multiplying is well defined for negative values, which a left shift was not before C++20,
      // and even -128 still fits.
      for (int8_t v : s.sample) sound->samples.push_back(v * (1 << 24));
      return {};
    }
    return "missing";
  };
  const CompileResult result = CompileScore(dump.score, "dump.score", sounds);
  // ASSERT_TRUE returns without a value, so it cannot be used in a function that returns one.
  // After a failed compile the caller still gets a module to compare.
  EXPECT_TRUE(result.ok()) << result.error;
  return result.module;
}

// Compiles to 3228 bytes: a header of 1084, two patterns of 64 rows x 4 channels x 4 bytes (1024
// each), then samples of 64 and 32. The offsets in the cases below follow from these sizes, so a
// change to this score moves them.
constexpr char kBase[] = R"(title "base"
order 0 1
instrument 1 "one" wave=saw length=64 loop=0,64 volume=40
instrument 2 "two" wave=square length=32
pattern 0
00 C-2 01 ... | E-2 02 C20
pattern 1
05 G-2 01 F06
)";
// Records follow the 20-byte title and take 30 bytes each: name at +0, length in words at +22,
// finetune at +24, volume at +25, loop start at +26, loop length at +28. Instrument 2 is thus at
// 20 + 30 = 50.
constexpr size_t kInstrument1 = 20;
constexpr size_t kInstrument2 = 50;
constexpr size_t kFirstCell = 1084;

TEST(Dump, WhatNoStatementSaysIsKeptInRawLines) {
  const CompileResult base = CompileScore(kBase, "base.score");
  ASSERT_TRUE(base.ok()) << base.error;
  struct Case {
    std::string what;
    std::function<void(std::vector<uint8_t>&)> change;
    std::vector<std::string> in_score;  // lines the score must hold
  };
  // Raw offsets are decimal from the start of the module, and the bytes are hex. Instrument 1's
  // volume lies at 20 + 25 = 45; 0x50 is 80, so the statement stops at 64 and the raw line
  // restores 80. Finetune 0x3F has the low bits F, which is -1 as a signed four-bit number.
  const std::vector<Case> cases = {
      {"nothing",
       [](auto&) {},
       {"instrument 1 \"one\" sample \"01-one.wav\" rate=16574 volume=40 finetune=0 loop=0,64"}},
      {"a volume above 64",
       [](auto& m) { m[kInstrument1 + 25] = 0x50; },
       {"volume=64", "raw 45 50  # instrument 1 volume"}},
      {"finetune bits above the low four",
       [](auto& m) { m[kInstrument1 + 24] = 0x3F; },
       {"finetune=-1", "raw 44 3F  # instrument 1 finetune"}},
      {"a control character in a name",
       [](auto& m) { m[kInstrument1 + 1] = 0x1B; },
       {"instrument 1 \"o.e\"", "raw 21 1B  # instrument 1 name"}},
      {"bytes after the title's end", [](auto& m) { m[10] = 'x'; }, {"title \"base\"", "raw 10 78  # title"}},
      {"a loop beyond its sample",
       [](auto& m) {
         // The loop counts words here: start 10 plus length 20 ends at word 30, past the 16 words
         // of this 32-byte sample. The statement leaves the loop out, and one raw line covers
         // bytes 77 to 79, the zero at 78 included.
         m[kInstrument2 + 27] = 10;
         m[kInstrument2 + 29] = 20;
       },
       {"instrument 2 \"two\" sample \"02-two.wav\" rate=16574 volume=64 finetune=0\n",
        "raw 77 0A0014  # instrument 2 loop start"}},
      {"an instrument number beyond the layout",
       [](auto& m) {
         // A cell splits the instrument number over the high halves of bytes 0 and 2. C-2 is
         // period 428 (0x1AC), so 01 AC 10 becomes 21 AC 50, which is instrument 0x25 = 37, beyond
         // the 31 slots. The statement can only show `..` for it.
         m[kFirstCell] |= 0x20;
         m[kFirstCell + 2] = 0x50;
       },
       {"00 C-2 .. ... | E-2 02 C20", "raw 1084 21AC50  # pattern 0 row 0 channel 1"}},
      {"data after the last sample",
       [](auto& m) { m.insert(m.end(), 40, 0xAA); },
       {"raw 3228 " + std::string(64, 'A') + "  # data after the last sample",
        "raw 3260 AAAAAAAAAAAAAAAA  #"}},
      {"a file cut short",
       [](auto& m) { m.resize(m.size() - 10); },
       {"# The module ends 10 bytes before what its header announces, in the sample of instrument "
        "2.\ntruncate 3218"}},
      {"order entries after the song length",
       [](auto& m) { m[952 + 5] = 1; },
       {"order 0 1 0 0 0 1\nsonglength 2\n"}},
      {"a named slot without a sample",
       [](auto& m) { m[20 + 30 * 4] = 'h'; },
       {"instrument 5 \"h\" wave=silence length=0 volume=0 finetune=0\n"}},
      {"a cell naming an empty slot",
       [](auto& m) { m[kFirstCell + 2] = 0x70; },
       {"instrument 7 \"\" wave=silence length=0 volume=0 finetune=0\n", "00 C-2 07 ..."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> module = base.module;
    c.change(module);
    const ModuleDump dump = DumpModule(module);
    ASSERT_EQ(dump.error, "");
    EXPECT_EQ(CompileDump(dump), module);
    for (const std::string& line : c.in_score)
      EXPECT_NE(dump.score.find(line), std::string::npos) << line << "\n" << dump.score;
    // Statements alone, unless the case looks for a raw or truncate line.
    const bool kept_beyond_statements =
        std::any_of(c.in_score.begin(), c.in_score.end(), [](const std::string& l) {
          return l.find("raw ") != std::string::npos || l.find("truncate ") != std::string::npos;
        });
    // Checks both ways: an unexpected raw or truncate line fails just as a missing one does. The
    // leading newline matches statements at the start of a line, not the same words inside a
    // comment.
    EXPECT_EQ(
        dump.score.find("\nraw ") != std::string::npos || dump.score.find("\ntruncate ") != std::string::npos,
        kept_beyond_statements);
  }
}

// `signature none` selects the layout with 15 instruments and a 600-byte header, which counts
// loops in bytes. The odd loop 3,7 is therefore exact in a statement, which a layout counting
// words could not offer.
TEST(Dump, TheOldLayoutKeepsOddLoopBytesInStatements) {
  const CompileResult base = CompileScore(
      "signature none\norder 0\ninstrument 3 \"odd\" wave=sine length=40 loop=3,7 finetune=7\npattern 0\n"
      "63 C-1 03 E93\n",
      "old.score");
  ASSERT_TRUE(base.ok()) << base.error;
  const ModuleDump dump = DumpModule(base.module);
  ASSERT_EQ(dump.error, "");
  EXPECT_EQ(CompileDump(dump), base.module);
  EXPECT_NE(dump.score.find("signature none\n"), std::string::npos);
  EXPECT_NE(dump.score.find("finetune=7 loop=3,7\n"), std::string::npos) << dump.score;
  EXPECT_EQ(dump.score.find("raw"), std::string::npos);
}

TEST(Dump, RefusesWhatAScoreCannotHold) {
  CompileResult base = CompileScore(kBase, "base.score");
  std::vector<uint8_t> long_sample = base.module;
  // Only the header claims the longer sample; the module keeps its 3228 bytes. The dump must
  // refuse the length itself and not treat the module as one cut short.
  long_sample[kInstrument2 + 22] = 0x80;  // 32768 + 16 words
  EXPECT_EQ(
      DumpModule(long_sample).error,
      "instrument 2 has a sample of 65568 bytes; a score's samples hold at most 65534 (the player keeps a "
      "sample's length in 16 bits)");
  // One byte less than 600, the header size of the layout without a signature.
  EXPECT_EQ(DumpModule(std::vector<uint8_t>(599, 0)).error, "module is shorter than its header (599 bytes)");
}

class DumpProgram : public FolderTest {
 protected:
  // The next call overwrites err_, so check it before running the program again.
  int Run(const std::vector<std::string>& args) {
    const test_support::ProgramRun run = test_support::RunProgram(ZWERMCOMPOSE_PATH, args, dir_);
    err_ = run.err;
    return run.exit_code;
  }
  std::string err_;
};

TEST_F(DumpProgram, OurSongAndTheFixturesComeBackByteForByte) {
  struct Case {
    fs::path module;
    std::string raw_or_truncate;  // what the score keeps beyond statements; empty for nothing
  };
  const fs::path fixtures = LOADER_FIXTURES_DIR;
  const std::vector<Case> cases = {
      {fs::path(ZV_BIN_DIR) / "kobaltje.mod", ""}, {fixtures / "mk_two_samples.mod", ""},
      {fixtures / "octa_loops.mod", ""},           {fixtures / "old_fifteen.mod", ""},
      {fixtures / "six_channels.mod", ""},         {fixtures / "flt4_truncated.mod", "truncate 2128\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module.string());
    // A dump needs a new or empty folder, so each module gets its own, named by its stem. The
    // program runs from dir_, so the second run must find the samples beside the score and not in
    // the working folder.
    const fs::path out = dir_ / c.module.stem();
    ASSERT_EQ(Run({"--dump", c.module.string(), out.string()}), 0) << err_;
    const fs::path score = out / (c.module.stem().string() + ".score");
    // again.mod is reused in each round. Asserting on the exit code keeps a failed run from being
    // compared with the previous round's file.
    ASSERT_EQ(Run({score.string(), (dir_ / "again.mod").string()}), 0) << err_;
    EXPECT_EQ(ReadBytes(dir_ / "again.mod"), ReadBytes(c.module));
    const std::string text = ReadText(score);
    EXPECT_EQ(text.find("\nraw "), std::string::npos);
    if (c.raw_or_truncate.empty()) {
      EXPECT_EQ(text.find("truncate"), std::string::npos);
    } else {
      EXPECT_NE(text.find(c.raw_or_truncate), std::string::npos);
    }
  }
}

TEST_F(DumpProgram, WritesOnlyIntoANewOrEmptyFolder) {
  const fs::path song = fs::path(ZV_BIN_DIR) / "kobaltje.mod";
  fs::create_directories(dir_ / "used");
  // The file has the very name the dump would give its score, so an overwrite would show in its
  // text and an added file in the count.
  test_support::WriteText(dir_ / "used" / "kobaltje.score", "my own score\n");
  EXPECT_EQ(Run({"--dump", song.string(), (dir_ / "used").string()}), 2);
  EXPECT_EQ(err_,
            "zwermcompose: " + (dir_ / "used").string() + ": is not empty; give a new or empty folder\n");
  EXPECT_EQ(ReadText(dir_ / "used" / "kobaltje.score"), "my own score\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "used"), fs::directory_iterator()), 1);

  test_support::WriteText(dir_ / "file", "x");
  EXPECT_EQ(Run({"--dump", song.string(), (dir_ / "file").string()}), 2);
  EXPECT_EQ(err_, "zwermcompose: " + (dir_ / "file").string() + ": is not a folder\n");

  // A module that cannot be dumped leaves no folder behind.
  test_support::WriteText(dir_ / "short.mod", "too short");
  EXPECT_EQ(Run({"--dump", (dir_ / "short.mod").string(), (dir_ / "new").string()}), 2);
  EXPECT_EQ(err_, "zwermcompose: " + (dir_ / "short.mod").string() +
                      ": module is shorter than its header (9 bytes)\n");
  EXPECT_FALSE(fs::exists(dir_ / "new"));
}

}  // namespace
}  // namespace composer
