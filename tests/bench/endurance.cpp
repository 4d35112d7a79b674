// endurance MODULE [HOURS]: plays MODULE through zwermplay's renderer for
// HOURS of virtual time (default 24), as fast as it can, keeping no output,
// and reports whether it drifted and how much memory it held. A measurement
// run by hand, not a test.
//
// Drift: every row must start on the timer interrupt that the tempo clock's
// exact arithmetic names, and at the time the timer's exact arithmetic gives
// that interrupt. The model sums the engine's tick increments in 128 bits (a
// tick on every carry out of 32 bits) and takes the speed and the increment
// the engine holds after each row, so it follows tempo and speed effects.
#include <sys/resource.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "host/zwermplay/render.h"
#include "player/engine/engine_state.h"

namespace {

constexpr uint64_t kTimerDivisor = 1193;  // what the player programs: about 1000 Hz
constexpr uint64_t kTimerInputHz = 1193182;
constexpr uint64_t kPicosecondsPerSecond = 1'000'000'000'000;

// Picoseconds from the timer's start to its interrupt n.
uint64_t InterruptTime(uint64_t n) {
  return static_cast<uint64_t>(static_cast<unsigned __int128>(n) * kTimerDivisor * kPicosecondsPerSecond /
                               kTimerInputHz);
}

long ResidentKib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

struct TempoModel {
  unsigned __int128 sum = 0;  // every increment added since the timer started
  uint64_t interrupt = 0;     // interrupts so far
  uint64_t Ticks() const { return static_cast<uint64_t>(sum >> 32); }
  // Runs interrupts at increment until ticks have reached target.
  void RunUntilTick(uint64_t target, uint32_t increment) {
    const unsigned __int128 needed = static_cast<unsigned __int128>(target) << 32;
    if (sum >= needed) return;
    const uint64_t count = static_cast<uint64_t>((needed - sum + increment - 1) / increment);
    sum += static_cast<unsigned __int128>(count) * increment;
    interrupt += count;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: endurance MODULE [HOURS]\n");
    return 2;
  }
  const double hours = argc == 3 ? std::atof(argv[2]) : 24;
  const double seconds = hours * 3600;

  TempoModel model;
  uint64_t rows = 0;
  uint64_t tick_of_next_row = 1;  // the first tick reads the first row
  uint32_t increment = kInitialTempoIncrement;
  uint64_t wrong_interrupts = 0;
  double offset_ms = 0;  // from StartMusic to the timer's start
  double worst_time_error_ms = 0;

  std::vector<double> rss_marks;
  for (double mark : {180.0, 3600.0, 6 * 3600.0, 12 * 3600.0}) {
    if (mark < seconds - 1) rss_marks.push_back(mark);
  }
  rss_marks.push_back(seconds - 1);
  size_t next_mark = 0;

  zwermplay::RenderRequest request;
  request.module_path = argv[1];
  request.seconds = seconds;
  request.on_row = [&](const zwermplay::RowStart& row) {
    model.RunUntilTick(tick_of_next_row, increment);
    const uint32_t counted = GetMillisecondCount();  // interrupts since the timer started, 32 bits
    if (counted != static_cast<uint32_t>(model.interrupt)) {
      if (wrong_interrupts++ < 5) {
        std::printf("row %" PRIu64 ": interrupt %" PRIu32 ", the tempo clock says %" PRIu64 "\n", rows,
                    counted, model.interrupt);
      }
      model.interrupt = counted;  // follow the engine, so one fault is reported once
    }
    const double exact_ms = static_cast<double>(InterruptTime(model.interrupt)) / 1e9;
    if (rows == 0) offset_ms = row.milliseconds - exact_ms;
    worst_time_error_ms = std::max(worst_time_error_ms, std::fabs(row.milliseconds - offset_ms - exact_ms));
    ++rows;
    tick_of_next_row = model.Ticks() + SongPosition.TickCountdown;
    increment = TempoIncrement;
  };
  request.on_progress = [&](double music_seconds, uint8_t, uint8_t) {
    if (next_mark < rss_marks.size() && music_seconds >= rss_marks[next_mark]) {
      std::printf("at %8.0f s of music: %ld KiB resident\n", music_seconds, ResidentKib());
      std::fflush(stdout);
      ++next_mark;
    }
  };

  const zwermplay::RenderResult result = zwermplay::RenderSong(request);
  if (!result.error.empty()) {
    std::fprintf(stderr, "endurance: %s\n", result.error.c_str());
    return 1;
  }
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%.0f s of music, %" PRIu64 " rows, %" PRIu64 " interrupts, %" PRIu64
              " frames at %u Hz (%.3f s of audio)\n",
              result.music_seconds, rows, model.interrupt, result.frames, result.sample_rate,
              static_cast<double>(result.frames) / result.sample_rate);
  std::printf("rows on another interrupt than the tempo clock's: %" PRIu64 "\n", wrong_interrupts);
  std::printf("largest row time error against the timer's arithmetic: %.9f ms\n", worst_time_error_ms);
  std::printf("peak resident memory: %ld KiB; CPU time %.1f s\n", usage.ru_maxrss,
              static_cast<double>(usage.ru_utime.tv_sec) + usage.ru_utime.tv_usec / 1e6);
  return wrong_interrupts == 0 ? 0 : 1;
}
