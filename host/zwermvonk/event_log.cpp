#include "host/zwermvonk/event_log.h"

#include <cerrno>
#include <cstring>

namespace host {

std::string FormatMilliseconds(platform::Picoseconds time) {
  const int64_t tenths = time / (platform::kPicosecondsPerMillisecond / 10);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

EventLog::~EventLog() { Close(); }

std::string EventLog::Open(const std::string& path) {
  path_ = path;
  file_ = std::fopen(path.c_str(), "w");
  if (file_ == nullptr) return "cannot write " + path + ": " + std::strerror(errno);
  return {};
}

void EventLog::Write(platform::Picoseconds time, std::string_view fields) {
  if (file_ == nullptr) return;
  const std::string line = FormatMilliseconds(time) + "\t" + std::string(fields) + "\n";
  std::fwrite(line.data(), 1, line.size(), file_);
}

std::string EventLog::Close() {
  if (file_ == nullptr) return {};
  const bool failed = std::ferror(file_) != 0;
  const bool close_failed = std::fclose(file_) != 0;
  file_ = nullptr;
  if (failed || close_failed) return "cannot write " + path_;
  return {};
}

}  // namespace host
