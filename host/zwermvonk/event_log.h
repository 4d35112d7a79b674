#pragma once
// The --events file: one line per event of the program, its virtual time in
// milliseconds with one decimal first, then the event's own fields.

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace host {

// "12.3": milliseconds, truncated to tenths.
std::string FormatMilliseconds(platform::Picoseconds time);

class EventLog {
 public:
  EventLog() = default;
  ~EventLog();
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  std::string Open(const std::string& path);  // error text, empty on success
  void Write(platform::Picoseconds time, std::string_view fields);
  std::string Close();

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
};

}  // namespace host
