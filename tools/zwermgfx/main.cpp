// zwermgfx: makes and inspects picture libraries (.gfx).
#include <iostream>

#include "tools/zwermgfx/commands.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return zwermgfx::RunZwermgfx(args, std::cout, std::cerr);
}
