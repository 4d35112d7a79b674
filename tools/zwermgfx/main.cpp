// zwermgfx: makes and inspects picture libraries (.gfx).
#include <iostream>

#include "host/files/standard_output.h"
#include "host/signals/stop_signal.h"
#include "tools/zwermgfx/commands.h"

int main(int argc, char** argv) {
  host::InstallStopSignals();
  std::vector<std::string> args(argv + 1, argv + argc);
  host::StandardOutput out;
  // RunZwermgfx is an argument here, so the command has finished and its exit code is known before
  // Finish starts.
  return out.Finish("zwermgfx", zwermgfx::RunZwermgfx(args, out.Stream(), std::cerr), zwermgfx::kExitError);
}
