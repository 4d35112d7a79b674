#pragma once
// Keeps the first error of a compile, already formatted as file:line:column.

#include <string>
#include <string_view>

namespace composer {

class Diagnostics {
 public:
  explicit Diagnostics(std::string_view file_name) : file_name_(file_name) {}

  // Records the message unless an earlier one is kept; always returns false so
  // that callers can write `return diag.Fail(...)`.
  bool Fail(int line, int column, std::string_view message) {
    if (error_.empty()) {
      error_ = file_name_ + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
               std::string(message);
    }
    return false;
  }
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  std::string file_name_;
  std::string error_;
};

}  // namespace composer
