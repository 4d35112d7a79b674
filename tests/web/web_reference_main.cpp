// The frames the web page's test compares the canvas with: one run of the
// demo in this process, as the end-to-end record makes it, holding at the
// host's first turn at or after each given second of virtual time, as the
// page does when asked to pause there.
//
//   web_reference BIN_DIR OUT_DIR SECONDS...
//
// For each second, in increasing order, OUT_DIR/frame_<seconds>.rgb holds the
// newest frame taken by that turn (8-bit RGB, row by row), and a line on
// standard output gives the second, the frame's number from 0 and the virtual
// time of its retrace in picoseconds.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/demo_record.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: web_reference BIN_DIR OUT_DIR SECONDS...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Usage();
  const std::string bin_dir = argv[1];
  const std::string out_dir = argv[2];
  std::vector<double> seconds;
  for (int i = 3; i < argc; ++i) {
    char* end = nullptr;
    seconds.push_back(std::strtod(argv[i], &end));
    if (end == argv[i] || *end != '\0' || seconds.back() < 0 ||
        (seconds.size() > 1 && seconds.back() <= seconds[seconds.size() - 2]))
      return Usage();
  }

  platform::Frame newest;
  uint64_t newest_number = 0;
  uint64_t frames_taken = 0;
  size_t next = 0;
  std::string error;
  e2e::RunSettings settings;
  settings.time_limit =
      static_cast<platform::Picoseconds>((seconds.back() + 1) * platform::kPicosecondsPerSecond);
  settings.on_frame = [&](const platform::Frame& frame) {
    newest = frame;
    newest_number = frames_taken++;
  };
  settings.hold = [&](platform::Machine& machine) {
    for (; next < seconds.size() && machine.Now() >= seconds[next] * platform::kPicosecondsPerSecond;
         ++next) {
      const std::string path = out_dir + "/frame_" + argv[3 + next] + ".rgb";
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(newest.rgb.data()),
                static_cast<std::streamsize>(newest.rgb.size()));
      if (!out.flush() && error.empty()) error = "cannot write " + path;
      std::printf("%s\t%llu\t%lld\n", argv[3 + next], static_cast<unsigned long long>(newest_number),
                  static_cast<long long>(newest.time));
    }
  };
  e2e::RecordDemoRun(bin_dir, settings);
  if (!error.empty()) {
    std::fprintf(stderr, "web_reference: %s\n", error.c_str());
    return 1;
  }
  if (next < seconds.size()) {
    std::fprintf(stderr, "web_reference: the demo ended before %s s\n", argv[3 + next]);
    return 1;
  }
  return 0;
}
