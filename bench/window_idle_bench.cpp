// CPU use of the window host while the program idles (a keyboard wait loop) for 10 s of virtual
// time, paced to real time. Needs a display: bench/window_idle.sh runs it under Xvfb.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "host/sdl/sdl_host.h"
#include "pc/machine.h"
#include "program/globals.h"

namespace yule {
namespace {

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_WindowIdleCpu(benchmark::State& state) {
  if (std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("needs a display; run bench/window_idle.sh");
    return;
  }
  for (auto _ : state) {
    resetProgram(MachineConfig{});
    std::string error;
    SdlHostOptions options;
    options.mute = true;
    Result<std::unique_ptr<SdlHost>> opened = SdlHost::open(options);
    if (!opened) {
      state.SkipWithError(opened.reason().c_str());
      return;
    }
    const std::unique_ptr<SdlHost> host = std::move(*opened);
    Machine& m = pc();
    m.attach(host.get());
    m.setGraphicsMode();
    const double cpu0 = cpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    while (m.now() < 10 * kTicksPerSecond) {
      (void)m.keyboard().read();
      m.charge(m.cost().keyPoll);
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const double cpu = cpuSeconds() - cpu0;
    m.attach(nullptr);
    state.counters["wall_s"] = wall;
    state.counters["cpu_percent_of_a_core"] = 100.0 * cpu / wall;
    state.counters["frames_drawn"] = static_cast<double>(host->framesDrawn());
  }
}
BENCHMARK(BM_WindowIdleCpu)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace yule
