#pragma once
// One run of the demo on a fresh stand-in machine, with the outputs the
// options ask for. Returns the process's exit code.

#include "host/zwermvonk/options.h"

namespace host {

int RunDemoSession(const DemoOptions& options);

}  // namespace host
