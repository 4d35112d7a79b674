/*
 * Finds a typed character's request in kRunKeys, folding capitals first: U'P' (0x50) becomes U'p'
 * (0x70).
 */
#include "host/run/run_keys.h"

namespace host {

std::optional<RunRequest> RunRequestForKey(char32_t code) {
  if (code >= U'A' && code <= U'Z') code += U'a' - U'A';
  for (const RunKey& key : kRunKeys) {
    if (key.code == code) return key.request;
  }
  return std::nullopt;
}

}  // namespace host
