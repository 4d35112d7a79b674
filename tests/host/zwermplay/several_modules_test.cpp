// Several modules on one command line: each in turn under a header line, a
// module that cannot be played reported and passed over, and a sound file
// only ever of one module, in the format its name gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/host/zwermplay/run_zwermplay.h"
#include "tests/support/test_folder.h"

namespace zwermplay_test {
namespace {

// The D00 on row 3 breaks off the pattern, so the one order lasts four rows (0 to 3) instead of
// 64.
constexpr char kFirst[] = R"(
order 0
instrument 1 "one" wave=square length=64 loop=0,64
pattern 0
00 C-2 01 ...
03 --- .. D00
)";

// Differs from kFirst in title, order count, speed and length, so its reports cannot pass for the
// other module's if the two were swapped or one repeated.
constexpr char kSecond[] = R"(
title "second"
order 0 0
instrument 1 "two" wave=saw length=64 loop=0,64
pattern 0
00 E-2 01 F03
01 --- .. D00
)";

TEST(SeveralModules, EachReportIsGivenInTurnUnderItsHeader) {
  const test_support::TestFolder dir;
  const std::string first = WriteModule(dir, "first.mod", kFirst);
  const std::string second = WriteModule(dir, "second.mod", kSecond);
  for (const char* report : {"--timeline", "--info"}) {
    const RunOutput one = RunWith({report, first});
    const RunOutput two = RunWith({report, second});
    const RunOutput both = RunWith({report, first, second});
    EXPECT_EQ(both.code, 0) << both.err;
    // The expected text is built from the single runs, which also pins that a lone module gets no
    // header of its own; the blank line stands between reports, not after the last.
    EXPECT_EQ(both.out, "==> " + first + " <==\n" + one.out + "\n==> " + second + " <==\n" + two.out);
  }
}

TEST(SeveralModules, OneThatCannotBePlayedIsReportedAndPassedOver) {
  const test_support::TestFolder dir;
  const std::string first = WriteModule(dir, "first.mod", kFirst);
  const std::string missing = (dir / "missing.mod").string();
  const RunOutput run = RunWith({"--timeline", missing, first});
  // The run ends with 2 although the module after the missing one plays, so a later success must
  // not reset the code.
  EXPECT_EQ(run.code, 2) << "the first failure's exit code";
  EXPECT_EQ(run.err, "zwermplay: " + missing + ": No such file or directory\n");
  // The missing module still gets its header on the output, with nothing under it but the
  // separating blank line; its error goes to the other stream.
  EXPECT_EQ(run.out,
            "==> " + missing + " <==\n\n==> " + first + " <==\n" + RunWith({"--timeline", first}).out);
}

TEST(SeveralModules, ASoundFileTakesOneModuleInTheFormatItsNameGives) {
  const test_support::TestFolder dir;
  const std::string first = WriteModule(dir, "first.mod", kFirst);
  const std::string out = (dir / "out").string();
  struct Case {
    std::vector<std::string> args;
    std::string error;  // after "zwermplay: ", before " (try --help)"
  };
  // Each case breaks one rule alone: the first two repeat a valid module under a name without an
  // extension, the last two give a single module and a mismatched extension, once in capitals.
  const Case cases[] = {
      {{"--wav", out, first, first}, "--wav writes one module, not 2"},
      {{"--flac", out, first, first, first}, "--flac writes one module, not 3"},
      {{"--wav", out + ".flac", first},
       "--wav writes WAV, but '" + out + ".flac' is named for the other format (--flac writes that)"},
      {{"--flac", out + ".WAV", first},
       "--flac writes FLAC, but '" + out + ".WAV' is named for the other format (--wav writes that)"},
  };
  for (const Case& c : cases) {
    const RunOutput run = RunWith(c.args);
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err, "zwermplay: " + c.error + " (try --help)\n");
    EXPECT_EQ(run.out, "");
  }
  // The counterpart that must succeed: one module may go to both formats in a single run, and the
  // extension matches whatever its case, as ".Flac" shows.
  EXPECT_EQ(RunWith({"--flac", out + ".Flac", "--wav", out + ".wav", first}).code, 0);
  EXPECT_TRUE(std::filesystem::exists(out + ".Flac"));
}

}  // namespace
}  // namespace zwermplay_test
