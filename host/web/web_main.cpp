// The page's entry into the machine.
#include <emscripten/emscripten.h>

#include "host/web/web_session.h"

// Runs the demo once with the data files the page put in data_folder, for at
// most max_seconds of virtual time when above 0, and returns its exit code.
// The page calls it asynchronously: the machine's waits give the browser its
// turn.
extern "C" EMSCRIPTEN_KEEPALIVE int zv_run_demo(const char* data_folder, double max_seconds) {
  return host::web::RunWebSession(data_folder, max_seconds);
}
