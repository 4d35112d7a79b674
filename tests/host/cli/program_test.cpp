// What a program says about itself: the layout of --help, the --version line
// from the build's one version, and which stream and exit code each answer has.
#include "host/cli/program.h"

#include <gtest/gtest.h>

#include <string>

namespace cli {
namespace {

// A made-up program, described by constant tables, is turned into text by HelpText and
// VersionText. ReplyBeforeRun picks one of these texts for a request, or wraps an error message,
// and adds the exit code and the stream. The full help is compared character for character, so a
// changed space or blank line fails.
constexpr OptionSpec kOptions[] = {
    {0, "--wav", "FILE", "write the music to a WAV file"},
    {1, "--a-rather-long-option", "VALUE",
     "a description long enough to need a second line when the help is eighty columns wide"},
};
constexpr ExitCode kExitCodes[] = {{0, "done"}, {2, "a bad command line"}};
// The newline separates two usage forms; HelpText indents the second by seven spaces, the width of
// "usage: ", so that the program names line up.
constexpr ProgramInfo kProgram{"player", "[options] FILE\n--list", "Plays things.", kOptions, kExitCodes};

TEST(ProgramInfo, HelpLaysOutUsageOptionsAndExitCodes) {
  // Descriptions start at column 22, counted from 0. The long option already takes 30 characters,
  // so its description follows after one space; that line ends at 78 characters, and "when" would
  // carry it to 83, past eighty.
  EXPECT_EQ(HelpText(kProgram),
            "usage: player [options] FILE\n"
            "       player --list\n"
            "\n"
            "Plays things.\n"
            "\n"
            "options:\n"
            "  --wav FILE          write the music to a WAV file\n"
            "  --a-rather-long-option VALUE a description long enough to need a second line\n"
            "                      when the help is eighty columns wide\n"
            "  --help              show this text and exit\n"
            "  --version           show the version and exit\n"
            "\n"
            "exit codes:\n"
            "  0     done\n"
            "  2     a bad command line\n");
}

TEST(ProgramInfo, HelpListsTheKeysOfAnInteractiveProgramAfterTheOptions) {
  static constexpr KeyHelp kKeys[] = {{"Space, P", "pause and resume"}, {"Esc", "stop"}};
  constexpr ProgramInfo kInteractive{"player", "FILE", "Plays things.", {}, kExitCodes, kKeys};
  const std::string help = HelpText(kInteractive);
  // Starting the search at the --version line and ending it at the exit codes pins the keys
  // between the two.
  EXPECT_NE(help.find("  --version           show the version and exit\n"
                      "\n"
                      "keys:\n"
                      "  Space, P            pause and resume\n"
                      "  Esc                 stop\n"
                      "\n"
                      "exit codes:\n"),
            std::string::npos)
      << help;
  EXPECT_EQ(HelpText(kProgram).find("keys:"), std::string::npos);
}

TEST(ProgramInfo, VersionIsTheProjectVersion) {
  EXPECT_EQ(VersionText(kProgram), std::string("player ") + ZV_EXPECTED_VERSION + "\n");
}

TEST(ProgramInfo, RepliesBeforeTheRun) {
  const auto help = ReplyBeforeRun(kProgram, Request::kHelp, "");
  ASSERT_TRUE(help);
  EXPECT_EQ(help->exit_code, 0);
  EXPECT_FALSE(help->on_standard_error);
  EXPECT_EQ(help->text, HelpText(kProgram));

  const auto version = ReplyBeforeRun(kProgram, Request::kVersion, "");
  ASSERT_TRUE(version);
  EXPECT_EQ(version->exit_code, 0);
  EXPECT_FALSE(version->on_standard_error);

  const auto error = ReplyBeforeRun(kProgram, Request::kRun, "unknown option '--x'");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->exit_code, 2);
  EXPECT_TRUE(error->on_standard_error);
  EXPECT_EQ(error->text, "player: unknown option '--x' (try --help)\n");

  // With neither a request nor an error there is no reply, and the run can go ahead.
  EXPECT_FALSE(ReplyBeforeRun(kProgram, Request::kRun, ""));
}

}  // namespace
}  // namespace cli
