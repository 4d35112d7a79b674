// The check that a file is plausibly a module before the player (which takes
// anything without a signature as a 15-instrument module) gets it, and --info.
#include "host/zwermplay/module_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/host/zwermplay/run_zwermplay.h"
#include "tests/support/test_folder.h"

namespace zwermplay_test {
namespace {

// Two patterns and two samples give the size tests known boundaries: pattern 1 is empty but still
// takes its full 1024 bytes, and the 1000-byte second sample is the file's tail, which the
// truncation cases cut into. One finetune is negative and one positive, so the --info test sees
// both signs.
constexpr char kScore[] = R"(
title "checked"
order 0 1
instrument 1 "first" wave=square length=64 loop=0,64 volume=40 finetune=-3
instrument 2 "second" wave=saw length=1000 volume=64 finetune=2
pattern 0
00 C-2 01 ... | E-2 02 ...
pattern 1
)";

// Without a signature there are only 15 instrument records and no four signature bytes, so the
// patterns start at byte 600 instead of 1084.
constexpr char kOldLayout[] = R"(
signature none
order 0
instrument 1 "old" wave=square length=64 loop=0,64
pattern 0
00 C-2 01 ...
)";

// One edit to a valid module and the verdict expected for it. Both tables below use it, but the
// first looks for the error as a fragment and the second compares the whole message.
struct Case {
  const char* name;
  std::function<void(std::vector<uint8_t>&)> change;
  const char* error;  // nullptr: still a module
};

TEST(ModuleCheck, RejectsWhatCannotBeAModule) {
  const std::vector<uint8_t> module = Compile(kScore);
  // The header is 20 title bytes, 31 records of 30, song length, restart, 128 orders and 4
  // signature bytes: 1084. Two patterns of 64 rows, 4 channels and 4 bytes follow, then the
  // samples, 4196 bytes in all.
  const uint32_t samples_end = 1084 + 2 * 1024 + 64 + 1000;
  // The edits below poke fixed offsets, so a different layout has to stop the test here before
  // they change the wrong fields.
  ASSERT_EQ(module.size(), samples_end);
  // Only the last sample may be short: 300 or 990 of its 1000 bytes can be missing, but 1054
  // missing bytes reach into the first sample and are refused. Lengths are big-endian counts of
  // 2-byte words, so 0x40 over instrument 1's 0x0020 makes 0x4020 words, or 32832 bytes. Order
  // entry 5 lies past the two-order song, yet its 40 still counts and calls for 41 patterns.
  const Case cases[] = {
      {"as composed", [](std::vector<uint8_t>&) {}, nullptr},
      {"a cut-off end of the last sample", [](auto& m) { m.resize(m.size() - 300); }, nullptr},
      {"extra bytes after the samples", [](auto& m) { m.resize(m.size() + 50, 0); }, nullptr},
      {"the last sample cut to 10 bytes", [](auto& m) { m.resize(1084 + 2048 + 64 + 10); }, nullptr},
      {"more missing than the last sample", [](auto& m) { m.resize(1084 + 2048 + 10); }, "the samples need"},
      {"the patterns cut", [](auto& m) { m.resize(1084 + 2047); }, "patterns need"},
      {"header cut", [](auto& m) { m.resize(599); }, "too short for a module header"},
      {"song length 0", [](auto& m) { m[950] = 0; }, "song length 0"},
      {"song length 129", [](auto& m) { m[950] = 129; }, "song length 129"},
      {"volume 65", [](auto& m) { m[20 + 30 + 25] = 65; }, "instrument 2 has volume 65"},
      {"samples longer than the file", [](auto& m) { m[20 + 22] = 0x40; }, "the samples need"},
      {"patterns the file cannot hold", [](auto& m) { m[952 + 5] = 40; }, "patterns need"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case edits its own copy, so changes do not add up from one case to the next.
    std::vector<uint8_t> bytes = module;
    c.change(bytes);
    zwermplay::ModuleInfo info;
    const std::string error = zwermplay::ReadModuleInfo(bytes, &info);
    if (c.error == nullptr) {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

TEST(ModuleCheck, AFileWithoutSignatureMustLookLikeTheOldLayout) {
  const std::vector<uint8_t> module = Compile(kOldLayout);
  // 600 is 20 title bytes, 15 records of 30, song length, restart and 128 orders; one pattern and
  // one 64-byte sample bring it to 1688.
  const uint32_t described = 600 + 1024 + 64;
  ASSERT_EQ(module.size(), described);
  // The first record follows the title. Within it, bytes 0 to 21 are the name, 22 and 23 the
  // length in words, 24 the finetune and 25 the volume.
  constexpr uint32_t kRecord = 20;  // instrument 1
  // Name bytes count only up to the terminating zero, so 0x01 at position 10 of "old" passes,
  // while 0x9B at position 1 does not. Trailing data is allowed up to exactly 1024 bytes: 1688 +
  // 1025 gives the 2713 in the last message.
  const Case cases[] = {
      {"as composed", [](std::vector<uint8_t>&) {}, nullptr},
      {"a Latin-1 name", [](auto& m) { m[kRecord + 1] = 0xE9; }, nullptr},
      {"bytes after a name's end", [](auto& m) { m[kRecord + 10] = 0x01; }, nullptr},
      {"1 KiB after the samples", [](auto& m) { m.resize(m.size() + 1024, 0); }, nullptr},
      {"a control character in the title", [](auto& m) { m[0] = 0x01; },
       "the title holds byte 0x01, which is not text"},
      {"a control character in a name", [](auto& m) { m[kRecord + 1] = 0x9B; },
       "instrument 1's name holds byte 0x9B, which is not text"},
      {"a finetune byte above 15", [](auto& m) { m[kRecord + 24] = 0x10; },
       "instrument 1 has finetune byte 16 (at most 15)"},
      {"a sample longer than 64 KiB",
       [](auto& m) {
         // 0x8001 is 32769 words, or 65538 bytes, one word over the limit. The file is far too
         // small for such a sample as well, but the length limit is the error reported.
         m[kRecord + 22] = 0x80;
         m[kRecord + 23] = 0x01;
       },
       "instrument 1's sample is 65538 bytes (at most 65536)"},
      {"more than 1 KiB after the samples", [](auto& m) { m.resize(m.size() + 1025, 0); },
       "the file is 2713 bytes, 1025 more than its header describes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = module;
    c.change(bytes);
    zwermplay::ModuleInfo info;
    EXPECT_EQ(zwermplay::ReadModuleInfo(bytes, &info), c.error == nullptr ? "" : c.error);
  }
}

TEST(ModuleCheck, APictureLibraryIsRefusedAndForcePlaysIt) {
  const test_support::TestFolder dir;
  const std::string library = std::string(ZV_BIN_DIR) + "/kobaltje.gfx";
  const RunOutput refused = RunWith({"--wav", (dir / "out.wav").string(), library});
  EXPECT_EQ(refused.code, 2);
  EXPECT_EQ(refused.err,
            "zwermplay: " + library +
                " is not a module: the title holds byte 0x01, which is not text (--force plays it "
                "anyway)\n");
  // A refusal must come before the output is opened, so no empty WAV is left behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "out.wav"));

  // The half second bounds the rendering, since the length of a song read out of picture data is
  // arbitrary.
  const RunOutput forced =
      RunWith({"--force", "--seconds", "0.5", "--wav", (dir / "out.wav").string(), library});
  EXPECT_EQ(forced.code, 0) << forced.err;
  // With --force the same finding becomes a warning, and the exit code stays 0.
  EXPECT_EQ(forced.err,
            "zwermplay: " + library +
                " does not look like a module (the title holds byte 0x01, which is not text); playing "
                "it as one\n");
  EXPECT_TRUE(std::filesystem::exists(dir / "out.wav"));
}

TEST(ModuleCheck, ATextFileIsRefusedWithOneLine) {
  const test_support::TestFolder dir;
  std::string text;
  while (text.size() < 4000) text += "This is a plain text file, nothing like a module at all.\n";
  // The 57-byte sentence repeats to 4047 bytes, long enough to pass for a header. Byte 45,
  // instrument 1's volume, is then the "u" of "module", which is 117. Byte 44, "d", would also
  // break the finetune limit, so the message depends on the volume being checked first.
  WriteBytes(dir / "notes.txt", std::vector<uint8_t>(text.begin(), text.end()));
  const RunOutput run = RunWith({"--wav", (dir / "out.wav").string(), (dir / "notes.txt").string()});
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.err.rfind("zwermplay: ", 0), 0u) << run.err;
  EXPECT_NE(run.err.find("is not a module: instrument 1 has volume 117 (at most 64)"), std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line";
  EXPECT_FALSE(std::filesystem::exists(dir / "out.wav"));
}

TEST(ModuleCheck, ForceOnAFileWithoutASongSaysSo) {
  const test_support::TestFolder dir;
  // At 21 bytes the text ends just after the title field, before any song length or order.
  const std::string text = "shopping: eggs, milk\n";
  WriteBytes(dir / "notes.txt", std::vector<uint8_t>(text.begin(), text.end()));
  const std::string notes = (dir / "notes.txt").string();
  const RunOutput run = RunWith({"--force", "--wav", (dir / "out.wav").string(), notes});
  EXPECT_EQ(run.code, 2);
  // Only the end is compared, which leaves room for the warning that --force prints first.
  EXPECT_TRUE(
      run.err.ends_with("zwermplay: " + notes + ": read as a module, it has no orders: nothing to play\n"))
      << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "out.wav"));
}

TEST(ModuleCheck, MissingFileAndBadOptionsExitWith2) {
  EXPECT_EQ(RunWith({"/no/such/file.mod"}).code, 2);
  EXPECT_EQ(RunWith({"--loops", "0", "x.mod"}).code, 2);
  // The option fuzz target found an earlier parser turning these into an int before its range test.
  for (const char* loops : {"nan", "1e300", "-1e300", "2.5"}) {
    EXPECT_EQ(RunWith({"--loops", loops, "x.mod"}).code, 2) << loops;
  }
  EXPECT_EQ(RunWith({"--seconds", "soon", "x.mod"}).code, 2);
  EXPECT_EQ(RunWith({"--frobnicate", "x.mod"}).code, 2);
  EXPECT_EQ(RunWith({}).code, 2);
  // Help that was asked for is a success on standard output, unlike the empty command line above.
  const RunOutput help = RunWith({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("--timeline"), std::string::npos);
}

TEST(ModuleCheck, InfoListsHeaderAndInstruments) {
  const test_support::TestFolder dir;
  const RunOutput run = RunWith({"--info", WriteModule(dir, "checked.mod", kScore)});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("signature  M.K."), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("channels   4"), std::string::npos);
  EXPECT_NE(run.out.find("title      checked"), std::string::npos);
  EXPECT_NE(run.out.find("song       2 orders, restart 0, 2 patterns"), std::string::npos);
  // number, name, length, loop start, loop length, volume, finetune
  EXPECT_NE(run.out.find("   1  first                       64           0           64      40        -3"),
            std::string::npos)
      << run.out;
  // The score gives this instrument no loop, and the format writes that as a loop of one word:
  // start 0, length 2.
  EXPECT_NE(run.out.find("   2  second                    1000           0            2      64        +2"),
            std::string::npos)
      << run.out;
}

TEST(ModuleCheck, OldLayoutIsAModuleToo) {
  const test_support::TestFolder dir;
  // One run takes both options, and the checks below look for a piece of each report.
  const RunOutput run = RunWith({"--info", "--timeline", WriteModule(dir, "old.mod", kOldLayout)});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("none (15 instruments)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("21.0\t0\t0\n"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace zwermplay_test
