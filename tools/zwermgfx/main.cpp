// zwermgfx: makes and inspects picture libraries (.gfx).
#include <iostream>

#include "host/signals/stop_signal.h"
#include "tools/zwermgfx/commands.h"

int main(int argc, char** argv) {
  host::InstallStopSignals();
  std::vector<std::string> args(argv + 1, argv + argc);
  return zwermgfx::RunZwermgfx(args, std::cout, std::cerr);
}
