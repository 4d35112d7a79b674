/*
 * Appends timestamped lines to an output file until one write fails; the stored error then
 * silences later writes and makes Close skip the commit.
 */
#include "host/zwermvonk/event_log.h"

namespace host {

std::string FormatMilliseconds(platform::Picoseconds time) {
  // 12,390,000,000 ps gives 123 tenths, which the next line splits into "12.3".
  const int64_t tenths = time / (platform::kPicosecondsPerMillisecond / 10);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string EventLog::Open(const std::string& path) {
  error_.clear();
  return file_.Open(path);
}

void EventLog::Write(platform::Picoseconds time, std::string_view fields) {
  if (!file_.IsOpen() || !error_.empty()) return;
  const std::string line = FormatMilliseconds(time) + "\t" + std::string(fields) + "\n";
  error_ = file_.Write(line.data(), line.size());
}

std::string EventLog::Close() {
  if (!file_.IsOpen()) return error_;
  if (error_.empty()) error_ = file_.Commit();
  file_.Discard();
  return error_;
}

}  // namespace host
