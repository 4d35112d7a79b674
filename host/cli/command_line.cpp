/*
 * Sorts the words of argv in one pass into operands, options with their values, or a request for
 * help or version. The first error or request ends the pass, and the result keeps what was
 * gathered before it. Values stay text here; ReadOptions later hands them to the program's own
 * reader.
 */
#include "host/cli/command_line.h"

#include "host/cli/option_values.h"

namespace cli {
namespace {

// Matches the full name only, so abbreviations are unknown options.
const OptionSpec* Find(std::span<const OptionSpec> table, std::string_view name) {
  for (const OptionSpec& option : table) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// A bare "--" does not count, nor does "-5", so both can be taken as an option's value.
bool LooksLikeOption(std::string_view word) { return word.size() > 2 && word.starts_with("--"); }

}  // namespace

CommandLine SplitCommandLine(std::span<const OptionSpec> table, int argc, const char* const* argv) {
  CommandLine line;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    // This test comes first so that words after "--" are never read as options; an empty word is
    // an operand too.
    if (options_ended || word == "-" || !word.starts_with("-")) {
      line.operands.emplace_back(word);
      continue;
    }
    if (word == "--") {
      options_ended = true;
      continue;
    }
    if (word == "-h") {
      line.request = Request::kHelp;
      return line;
    }
    if (!word.starts_with("--")) {
      line.error = "unknown option " + Quoted(word);
      return line;
    }
    // Only the first '=' splits: `--wav=a=b` has the value "a=b".
    const size_t equals = word.find('=');
    const std::string_view name = word.substr(0, equals);
    const bool value_attached = equals != std::string_view::npos;
    // Answered before the table is searched, so a program's own entry of either name would not be
    // reached.
    if (name == "--help" || name == "--version") {
      if (value_attached) {
        line.error = std::string(name) + " takes no value";
      } else {
        line.request = name == "--help" ? Request::kHelp : Request::kVersion;
      }
      return line;
    }
    const OptionSpec* option = Find(table, name);
    if (option == nullptr) {
      line.error = "unknown option " + Quoted(name);
      return line;
    }
    GivenOption given{option->id, option->name, {}};
    if (option->value_name.empty()) {
      if (value_attached) {
        line.error = std::string(name) + " takes no value";
        return line;
      }
    } else if (value_attached) {
      given.value = word.substr(equals + 1);
    } else if (i + 1 < argc && !LooksLikeOption(argv[i + 1])) {
      // Advancing i consumes the value, which the loop would otherwise also see as an operand.
      given.value = argv[++i];
    } else {
      line.error = std::string(name) + " needs a value (" + std::string(option->value_name) + ")";
      return line;
    }
    line.options.push_back(std::move(given));
  }
  return line;
}

}  // namespace cli
