// The page's entry into the machine.
#include <emscripten/emscripten.h>

#include <string>

#include "demo/data_files.h"
#include "host/cli/option_values.h"
#include "host/common/run_limits.h"
#include "host/run/run_keys.h"
#include "host/web/web_session.h"
#include "system/exit_codes.h"

// Runs the demo once with the data files the page put in data_folder, for at
// most max_seconds of virtual time when above 0, and returns its exit code.
// The page calls it asynchronously: the machine's waits give the browser its
// turn.
extern "C" EMSCRIPTEN_KEEPALIVE int zv_run_demo(const char* data_folder, double max_seconds) {
  return host::web::RunWebSession(data_folder, max_seconds);
}

// What the page takes from the build instead of keeping copies: the data
// files the program opens (their names, one a line), which the page fetches,
// and the exit code of a run that its time limit ended.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zv_data_file_names() {
  static const std::string names = [] {
    std::string joined;
    for (const char* name : kDataFileNames) joined += (joined.empty() ? "" : "\n") + std::string(name);
    return joined;
  }();
  return names.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE int zv_exit_time_limit() { return kExitTimeLimit; }

// The keys that steer the run, from the program's one table: a line each,
// the character the key types (Esc 27) and "stop" or "pause". Letters are in
// lower case; either case asks the same.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zv_run_keys() {
  static const std::string keys = [] {
    std::string lines;
    for (const host::RunKey& key : host::kRunKeys) {
      lines += (lines.empty() ? "" : "\n") + std::to_string(static_cast<uint32_t>(key.code)) +
               (key.request == host::RunRequest::kStop ? " stop" : " pause");
    }
    return lines;
  }();
  return keys.c_str();
}

// The page's max-seconds read as zwermvonk reads --max-seconds: the one-line
// reason the text is refused, or an empty string when it is a valid limit.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zv_max_seconds_error(const char* text) {
  static std::string error;
  double seconds = 0;
  error = cli::ReadSeconds("max-seconds", text, host::kLongestRunSeconds, &seconds);
  return error.c_str();
}
