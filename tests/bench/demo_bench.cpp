// CPU time of a whole headless run of the demo, as fast as possible, with no
// outputs kept (the card's audio rendered and dropped), without frames and
// with every frame composed (as for a window or a recording) and given back.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <vector>

#include "demo/main_flow.h"
#include "platform/gf1.h"
#include "platform/machine.h"
#include "system/system_scope.h"

namespace {

void WholeDemo(benchmark::State& state, bool compose_frames) {
  double virtual_seconds = 0;
  for (auto _ : state) {
    platform::Machine machine;
    SystemScope scope(machine);
    machine.Dos().SetCurrentDirectory(ZV_BIN_DIR);
    machine.SetTimeLimit(400 * platform::kPicosecondsPerSecond);
    std::vector<int16_t> audio;
    machine.Vga().SetComposing(compose_frames);
    // The card's output is taken at every host turn, as it would be for a listener.
    machine.SetHostTurn([&](uint32_t) {
      machine.Gf1()->RenderUpTo(machine.Now());
      audio.clear();
      machine.Gf1()->TakeOutput(audio);
      while (auto frame = machine.Vga().TakeFrame()) machine.Vga().GiveBack(std::move(frame));
    });
    int code = 0;
    try {
      code = RunZwermvonk();
    } catch (const platform::ProgramExit& exit) {
      code = exit.code;
    }
    if (code != 0) state.SkipWithError("the demo did not end normally");
    virtual_seconds = static_cast<double>(machine.Now()) / platform::kPicosecondsPerSecond;
  }
  state.counters["virtual_s"] = virtual_seconds;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK_CAPTURE(WholeDemo, without_frames, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(WholeDemo, composing_frames, true)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
