#pragma once
// The --events file: one line per event of the program, its virtual time in
// milliseconds with one decimal first, then the event's own fields. Each line
// is written as it comes, so an output that cannot take it is known at once.

#include <string>
#include <string_view>

#include "host/files/output_file.h"
#include "platform/clock.h"

namespace host {

// "12.3": milliseconds, truncated to tenths.
std::string FormatMilliseconds(platform::Picoseconds time);

class EventLog {
 public:
  std::string Open(const std::string& path);  // error text, empty on success
  bool IsOpen() const { return file_.IsOpen(); }
  // Appends the event's line; after a failure nothing more is written.
  void Write(platform::Picoseconds time, std::string_view fields);
  // The first write's failure, empty while there is none.
  const std::string& Error() const { return error_; }
  // Puts the finished log under its name; after a failure removes it instead
  // and returns that failure.
  std::string Close();

 private:
  OutputFile file_;
  std::string error_;
};

}  // namespace host
