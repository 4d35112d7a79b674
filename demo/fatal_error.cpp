/*
 * Reports a failure in one line and then exits; the file-name form only lengthens the reason and
 * delegates.
 */
#include "demo/fatal_error.h"

#include <string>

#include "platform/pc.h"

void EndWithError(int code, std::string_view reason) {
  pc::ReportError("Error " + std::to_string(code) + ": " + std::string(reason));
  pc::Exit(code);
}

void EndWithError(int code, std::string_view file_name, std::string_view reason) {
  EndWithError(code, std::string(file_name) + ": " + std::string(reason));
}
