// Every program follows the one convention: --help and --version on standard
// output with exit code 0, a bad command line as one line on standard error
// with exit code 2, and none of them makes anything in the folder it runs in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/test_files.h"
#include "tests/support/test_folder.h"

namespace {

namespace fs = std::filesystem;
using test_support::FirstLine;
using test_support::ProgramRun;
using test_support::RunProgram;
using test_support::TestFolder;

// SDL picks its drivers from these two variables, and the dummy ones need neither a display nor a
// sound card, so the runs do not depend on the machine's hardware.
const test_support::Environment kNoDevices = {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};

struct Program {
  std::string name;
  // Passed as it stands, so an option and its value may be one argument or two: "--scale=0" is
  // one, "--loops", "0" are two.
  std::vector<std::string> bad_value;  // a command line with one bad value
  std::string bad_value_error;         // what it says about it, after "name: "
};

const Program kPrograms[] = {
    {"zwermvonk", {"--scale=0"}, "--scale takes a whole number from 1 to 16, not '0'"},
    {"zwermplay", {"--loops", "0", "song.mod"}, "--loops takes a whole number from 1 to 1000, not '0'"},
    {"zwermgfx", {"--force=yes", "list", "a.gfx"}, "--force takes no value"},
    {"zwermcompose", {"--dump=yes", "a.mod"}, "--dump takes no value"},
    {"zwermpicgen", {"out", "fonts", "extra"}, "expected OUTDIR and at most a FONTDIR"},
};

struct Expected {
  std::vector<std::string> args;
  int exit_code;
  // Picks the stream that must carry the text; the other one must then be empty.
  bool on_standard_error;
  std::string first_line;
  // When true the stream must be first_line and a newline and nothing more; when false only the
  // start of its first line is compared.
  bool one_line;
};

bool IsEmpty(const fs::path& folder) { return fs::is_empty(folder); }

TEST(Programs, HelpVersionAndBadCommandLines) {
  for (const Program& program : kPrograms) {
    const fs::path path = fs::path(ZV_BIN_DIR) / program.name;
    const std::string& name = program.name;
    const Expected cases[] = {
        {{"--help"}, 0, false, "usage: " + name + " ", false},
        {{"--version"}, 0, false, name + " " + ZV_EXPECTED_VERSION, true},
        {{"--no-such-option"}, 2, true, name + ": unknown option '--no-such-option' (try --help)", true},
        {program.bad_value, 2, true, name + ": " + program.bad_value_error + " (try --help)", true},
    };
    for (const Expected& c : cases) {
      // A new folder for each run, so a file left by one command line cannot be blamed on the
      // next.
      TestFolder folder;
      const ProgramRun run = RunProgram(path, c.args, folder.path(), kNoDevices);
      const std::string where = name + " " + c.args.front();
      EXPECT_EQ(run.exit_code, c.exit_code) << where << "\n" << run.err;
      const std::string& text = c.on_standard_error ? run.err : run.out;
      const std::string& other = c.on_standard_error ? run.out : run.err;
      EXPECT_EQ(other, "") << where;
      if (c.one_line) {
        EXPECT_EQ(text, c.first_line + "\n") << where;
      } else {
        // rfind with position 0 can match only at the very start, so this is a starts-with test.
        // The space that ends the expected "usage: NAME " also rules out a longer program name.
        EXPECT_EQ(FirstLine(text).rfind(c.first_line, 0), 0u) << where << ": " << FirstLine(text);
      }
      EXPECT_TRUE(IsEmpty(folder.path())) << where << " made something in its folder";
    }
  }
}

TEST(Programs, PicgenHelpDrawsNothing) {
  // It used to take --help for the folder to draw into.
  TestFolder folder;
  // The program runs inside the folder, so an argument wrongly taken as a relative path would show
  // up there.
  const ProgramRun run = RunProgram(fs::path(ZV_BIN_DIR) / "zwermpicgen", {"--help"}, folder.path());
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_FALSE(fs::exists(folder / "--help"));
  EXPECT_TRUE(IsEmpty(folder.path()));
}

// The exit codes --help lists, read back from its "exit codes:" section.
std::set<std::string> ExitCodesInHelp(const std::string& help) {
  std::set<std::string> codes;
  // The leading newline makes the heading match only at the start of a line. Reading goes on from
  // there to the end of the help text, not just to the end of the section.
  std::istringstream lines(help.substr(help.find("\nexit codes:\n")));
  for (std::string line; std::getline(lines, line);) {
    // Exactly two spaces and then a digit mark a code's own line; deeper indented continuation
    // lines fail the digit test.
    if (line.size() > 2 && line.compare(0, 2, "  ") == 0 &&
        std::isdigit(static_cast<unsigned char>(line[2]))) {
      // The code ends at the next space: in "  130 text" that is index 5, so 5 - 2 = 3 characters
      // give "130".
      codes.insert(line.substr(2, line.find(' ', 2) - 2));
    }
  }
  return codes;
}

TEST(Programs, ManPagesListTheExitCodesOfHelp) {
  for (const Program& program : kPrograms) {
    TestFolder folder;
    const ProgramRun help = RunProgram(fs::path(ZV_BIN_DIR) / program.name, {"--help"}, folder.path());
    const std::set<std::string> codes = ExitCodesInHelp(help.out);
    EXPECT_FALSE(codes.empty()) << program.name;
    std::ifstream page(fs::path(ZV_MAN_SOURCE_DIR) / (program.name + ".1.scd"));
    std::stringstream text;
    text << page.rdbuf();
    // find gives npos when the heading is absent, and substr would throw on that. Clamped to the
    // text's size it yields an empty string, which the assertion below reports. A page that could
    // not be opened ends up the same way.
    const std::string exit_status =
        text.str().substr(std::min(text.str().find("# EXIT STATUS"), text.str().size()));
    ASSERT_FALSE(exit_status.empty()) << program.name << ": no EXIT STATUS section";
    for (const std::string& code : codes) {
      // The code must stand in bold on a line of its own, so "2" is not found inside "*12*". The
      // check goes one way: a code that only the page lists goes unnoticed.
      EXPECT_NE(exit_status.find("\n*" + code + "*\n"), std::string::npos) << program.name << " " << code;
    }
  }
}

// The options --help lists, each with its value's name ("--scale N"), read
// from its "options:" section.
std::vector<std::pair<std::string, std::string>> OptionsInHelp(const std::string& help) {
  std::vector<std::pair<std::string, std::string>> options;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("  --", 0) != 0) continue;
    std::istringstream words(line.substr(0, line.find("   ", 2)));
    std::string name, value;
    words >> name >> value;
    options.emplace_back(name, value);
  }
  return options;
}

std::string ReadText(const fs::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A program's --help and one section of its built man page, as man shows it
// (without scdoc's zero-width "\\&" after some characters, as in "h, ?");
// empty when the page has no such section.
struct HelpAndSection {
  std::string help;
  std::string section;
};
HelpAndSection ReadHelpAndSection(const Program& program, const std::string& heading) {
  TestFolder folder;
  HelpAndSection read;
  read.help = RunProgram(fs::path(ZV_BIN_DIR) / program.name, {"--help"}, folder.path()).out;
  const std::string page = ReadText(fs::path(ZV_MAN_DIR) / (program.name + ".1"));
  const size_t start = page.find(".SH " + heading + "\n");
  if (start == std::string::npos) return read;
  read.section = page.substr(start, page.find(".SH ", start + 1) - start);
  for (size_t at; (at = read.section.find("\\&")) != std::string::npos;) read.section.erase(at, 2);
  return read;
}

// The built page, as man shows it: each option of --help in its OPTIONS
// section, its value named as --help names it.
TEST(Programs, ManPagesListTheOptionsOfHelp) {
  for (const Program& program : kPrograms) {
    const auto [help, section] = ReadHelpAndSection(program, "OPTIONS");
    ASSERT_FALSE(section.empty()) << program.name << ": no OPTIONS section";
    const auto options = OptionsInHelp(help);
    EXPECT_FALSE(options.empty()) << program.name;
    for (const auto& [name, value] : options) {
      const std::string entry = "\\fB" + name + "\\fR" + (value.empty() ? "\n" : " \\fI" + value + "\\fR\n");
      EXPECT_NE(section.find("\n" + entry), std::string::npos) << program.name << ": " << entry;
    }
  }
}

// The keys --help lists ("  Space, P     pause ..."), each name on its own,
// from its "keys:" section.
std::vector<std::string> KeysInHelp(const std::string& help) {
  std::vector<std::string> keys;
  const size_t start = help.find("\nkeys:\n");
  if (start == std::string::npos) return keys;
  std::istringstream lines(help.substr(start + 7, help.find("\n\n", start + 7) - start - 7));
  for (std::string line; std::getline(lines, line);) {
    if (line.size() < 3 || line[2] == ' ') continue;  // a description's further line
    std::string names = line.substr(2, line.find("  ", 2) - 2);
    for (size_t at = 0; at <= names.size();) {
      const size_t end = std::min(names.find(", ", at), names.size());
      keys.push_back(names.substr(at, end - at));
      at = end + 2;
    }
  }
  return keys;
}

// A program that takes keys names each key of --help in its man page's KEYS
// section, as xmp(1) does; one that takes none has neither.
TEST(Programs, ManPagesListTheKeysOfHelp) {
  for (const Program& program : kPrograms) {
    const auto [help, section] = ReadHelpAndSection(program, "KEYS");
    const std::vector<std::string> keys = KeysInHelp(help);
    EXPECT_EQ(keys.empty(), section.empty()) << program.name;
    for (const std::string& key : keys) {
      EXPECT_NE(section.find("\\fB" + key + "\\fR"), std::string::npos) << program.name << ": " << key;
    }
  }
}

}  // namespace

namespace {

// A file name or a word of a score made of escape codes reaches the
// terminal with its control characters shown as '.', in every program.
TEST(Programs, QuotedNamesAndWordsArePrintable) {
  const TestFolder dir;
  const std::string evil = "\x1b]0;owned\x07\x1b[2J";
  const std::string shown = ".]0;owned..[2J";
  std::ofstream(dir / "wave.score") << "order 0\npattern 0\ninstrument 1 \"x\" wave=" << evil << "\n";
  std::ofstream(dir / "sound.score") << "order 0\npattern 0\ninstrument 1 \"x\" sample \"" << evil
                                     << ".wav\"\n";
  std::ofstream(dir / "note.score") << "order 0\ninstrument 1 \"x\" wave=square length=64\npattern 0\n00 "
                                    << evil << " 01 ...\n";
  struct Case {
    std::string program;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"zwermplay", {evil + ".mod"}},
      {"zwermplay", {"--wav", evil + "/o.wav", std::string(ZV_BIN_DIR) + "/kobaltje.mod"}},
      {"zwermgfx", {"list", evil + ".gfx"}},
      {"zwermcompose", {evil + ".score", "out.mod"}},
      {"zwermcompose", {"wave.score", "out.mod"}},
      {"zwermcompose", {"sound.score", "out.mod"}},
      {"zwermcompose", {"note.score", "out.mod"}},
      {"zwermvonk", {"--headless", "--data", evil}},
      {"zwermvonk", {"--headless", "--fast", "--wav", evil + "/a.wav", "--data", ZV_BIN_DIR}},
  };
  for (const Case& c : cases) {
    const ProgramRun run = RunProgram(fs::path(ZV_BIN_DIR) / c.program, c.args, dir.path(), kNoDevices);
    EXPECT_NE(run.exit_code, 0) << c.program << " " << c.args[0];
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << c.program << ": " << run.err;
    EXPECT_NE(run.err.find(shown), std::string::npos) << c.program << ": " << run.err;
  }
}

}  // namespace
