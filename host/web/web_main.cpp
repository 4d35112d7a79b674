// The page's entry into the machine.
#include <emscripten/emscripten.h>

#include "host/web/web_session.h"

// Runs the demo once with the data files the page put in data_folder and
// returns its exit code. The page calls it asynchronously: the machine's
// waits give the browser its turn.
extern "C" EMSCRIPTEN_KEEPALIVE int zv_run_demo(const char* data_folder) {
  return host::web::RunWebSession(data_folder);
}
