// Writes the end-to-end record of one run of the demo and, from the same run,
// the graphics frames shown at given seconds of virtual time as PNGs for the
// contact sheet.
//
//   record_demo BIN_DIR RECORD_FILE [SHEET_DIR SECONDS...]
//
// SHEET_DIR/sheet_<seconds>.png is the first graphics frame that ends at or
// after that second.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "demo_record.h"
#include "host/files/output_file.h"
#include "host/png/png_encoder.h"

namespace {

constexpr const char* kHeader =
    "# The end-to-end record of one run of zwermvonk on the shipped data, headless\n"
    "# and as fast as possible: each logged event's virtual time in picoseconds,\n"
    "# its fields, and the frame on the screen then (its number from 0 and the\n"
    "# hash of its RGB bytes); then all frames, all audio and the exit code.\n"
    "# Written by tests/golden/regenerate.sh; the end-to-end test compares a run\n"
    "# with it exactly.\n";

int Usage() {
  std::fprintf(stderr, "usage: record_demo BIN_DIR RECORD_FILE [SHEET_DIR SECONDS...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string bin_dir = argv[1];
  const std::string record_file = argv[2];
  const std::string sheet_dir = argc > 3 ? argv[3] : "";
  std::map<long, bool> sheet_seconds;  // second -> written yet
  for (int i = 4; i < argc; ++i) {
    char* end = nullptr;
    const long seconds = std::strtol(argv[i], &end, 10);
    if (end == argv[i] || *end != '\0' || seconds < 0) return Usage();
    sheet_seconds[seconds] = false;
  }

  std::string sheet_error;
  auto write_sheet_frames = [&](const platform::Frame& frame) {
    if (!frame.graphics || !sheet_error.empty()) return;
    for (auto& [seconds, written] : sheet_seconds) {
      if (written || frame.time < seconds * platform::kPicosecondsPerSecond) continue;
      const std::string path = sheet_dir + "/sheet_" + std::to_string(seconds) + ".png";
      std::vector<uint8_t> png;
      sheet_error = host::EncodePng({static_cast<uint32_t>(frame.width), static_cast<uint32_t>(frame.height),
                                     frame.rgb.data(), nullptr, 1},
                                    &png);
      if (sheet_error.empty()) sheet_error = host::WriteOutputFile(path, png.data(), png.size());
      written = true;
    }
  };
  const e2e::DemoRecord record = e2e::RecordDemoRun(bin_dir, {.on_frame = write_sheet_frames});
  if (record.time_limit_reached) {
    std::fprintf(stderr, "record_demo: the demo had not ended after 400 s of virtual time\n");
    return 1;
  }
  if (!sheet_error.empty()) {
    std::fprintf(stderr, "record_demo: %s\n", sheet_error.c_str());
    return 1;
  }
  if (record.exit_code != 0) {
    std::fprintf(stderr, "record_demo: the demo ended with exit code %d:\n%s\n", record.exit_code,
                 record.console.c_str());
    return 1;
  }
  // Written whole under another name first, so a failed run leaves the old record.
  const std::string partial = record_file + ".partial";
  {
    std::ofstream out(partial, std::ios::binary);
    out << kHeader << record.lines;
    if (!out.flush()) {
      std::fprintf(stderr, "record_demo: cannot write %s\n", partial.c_str());
      return 1;
    }
  }
  std::error_code error;
  std::filesystem::rename(partial, record_file, error);
  if (error) {
    std::fprintf(stderr, "record_demo: cannot write %s: %s\n", record_file.c_str(), error.message().c_str());
    return 1;
  }
  return 0;
}
