/*
 * Chains score parsing and module writing: a parse error returns early with an empty module, so
 * WriteModule sees only scores that parsed.
 */
#include "tools/composer/composer.h"
#include "tools/composer/module_writer.h"
#include "tools/composer/score_parser.h"

namespace composer {

CompileResult CompileScore(std::string_view text, std::string_view file_name, const SoundReader& sounds) {
  ParseOutcome parsed = ParseScore(text, file_name, sounds);
  if (!parsed.error.empty()) return {{}, parsed.error};
  return {WriteModule(parsed.score), {}};
}

}  // namespace composer
