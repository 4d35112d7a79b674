/*
 * Builds the texts a program prints about itself and decides whether it answers instead of
 * running. ReplyBeforeRun turns an error or a request into a Reply holding text, stream and exit
 * code, or returns nothing when the run should go ahead; Deliver then prints that Reply and hands
 * its code back. Options, keys and exit codes in the help all go through Entry, which does the
 * padding and wrapping.
 */
#include "host/cli/program.h"

#include <algorithm>

#include "host/cli/version.h"

namespace cli {
namespace {

constexpr OptionSpec kHelpOption{-1, "--help", "", "show this text and exit"};
constexpr OptionSpec kVersionOption{-1, "--version", "", "show the version and exit"};
constexpr size_t kOptionColumn = 22;  // where an option's description starts
constexpr size_t kExitCodeColumn = 8;
constexpr size_t kHelpWidth = 80;

// `head` padded to `column`, then `text` wrapped at word boundaries within
// kHelpWidth, each further line indented to the column.
std::string Entry(std::string head, std::string_view text, size_t column) {
  // At least one space always follows the head: with column 22, a head of 10 characters gets 12
  // spaces, while one of 25 gets a single space and its text starts late, at 26.
  head += std::string(head.size() + 1 < column ? column - head.size() : 1, ' ');
  size_t line_length = head.size();
  std::string entry = head;
  bool line_empty = true;
  while (!text.empty()) {
    const size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    // The last word has no space after it, so the cut is held to the text's size; remove_prefix
    // must not go past the end.
    text.remove_prefix(std::min(end + 1, text.size()));
    // The 1 counts the joining space. A word too long for any line is kept whole, as the first
    // word on a line never causes a break.
    if (!line_empty && line_length + 1 + word.size() > kHelpWidth) {
      entry += "\n" + std::string(column, ' ');
      line_length = column;
      line_empty = true;
    }
    if (!line_empty) {
      entry += ' ';
      ++line_length;
    }
    entry += word;
    line_length += word.size();
    line_empty = false;
  }
  return entry + "\n";
}

std::string OptionLine(const OptionSpec& option) {
  std::string head = "  " + std::string(option.name);
  if (!option.value_name.empty()) head += " " + std::string(option.value_name);
  return Entry(head, option.help, kOptionColumn);
}

}  // namespace

std::string VersionText(const ProgramInfo& program) {
  return std::string(program.name) + " " + ProjectVersion() + "\n";
}

std::string HelpText(const ProgramInfo& program) {
  std::string text;
  std::string_view forms = program.usage;
  std::string_view lead = "usage: ";
  while (!forms.empty()) {
    const size_t end = std::min(forms.find('\n'), forms.size());
    text += std::string(lead) + std::string(program.name) + " " + std::string(forms.substr(0, end)) + "\n";
    // Seven spaces, as wide as the lead they replace, so further forms line up under the first.
    lead = "       ";
    forms.remove_prefix(std::min(end + 1, forms.size()));
  }
  text += "\n" + std::string(program.about) + "\n\noptions:\n";
  for (const OptionSpec& option : program.options) text += OptionLine(option);
  text += OptionLine(kHelpOption) + OptionLine(kVersionOption);
  if (!program.keys.empty()) text += "\nkeys:\n";
  for (const KeyHelp& key : program.keys)
    text += Entry("  " + std::string(key.keys), key.meaning, kOptionColumn);
  text += "\nexit codes:\n";
  for (const ExitCode& exit : program.exit_codes) {
    text += Entry("  " + std::to_string(exit.code), exit.meaning, kExitCodeColumn);
  }
  return text;
}

std::string UsageErrorText(const ProgramInfo& program, std::string_view error) {
  return std::string(program.name) + ": " + std::string(error) + " (try --help)\n";
}

std::optional<Reply> ReplyBeforeRun(const ProgramInfo& program, Request request, std::string_view error) {
  // An error outranks the request, so help or version is answered only when the error is empty.
  if (!error.empty()) return Reply{kExitUsage, true, UsageErrorText(program, error)};
  switch (request) {
    case Request::kHelp:
      return Reply{0, false, HelpText(program)};
    case Request::kVersion:
      return Reply{0, false, VersionText(program)};
    case Request::kRun:
      break;
  }
  return std::nullopt;
}

int Deliver(const Reply& reply, std::FILE* out, std::FILE* err) {
  std::FILE* stream = reply.on_standard_error ? err : out;
  std::fputs(reply.text.c_str(), stream);
  std::fflush(stream);
  return reply.exit_code;
}

}  // namespace cli
