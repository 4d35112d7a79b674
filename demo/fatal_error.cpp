#include "demo/fatal_error.h"

#include <string>

#include "platform/pc.h"

void EndWithError(int code, std::string_view file_name, std::string_view reason) {
  std::string line =
      "Error " + std::to_string(code) + ": " + std::string(file_name) + ": " + std::string(reason);
  pc::ReportError(line);
  pc::Exit(code);
}
