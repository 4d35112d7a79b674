// zwermvonk: the demo.
#include <cstdio>

#include "host/zwermvonk/demo_session.h"
#include "host/zwermvonk/options.h"

int main(int argc, char** argv) {
  const host::ParsedOptions parsed = host::ParseDemoOptions(argc, argv);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "zwermvonk: %s\n%s", parsed.error.c_str(), host::DemoUsage());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(host::DemoUsage(), stdout);
    return 0;
  }
  return host::RunDemoSession(parsed.options);
}
