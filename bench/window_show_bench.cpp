// The whole show in a window, paced to real time, with sound: how far the virtual clock and the
// wall clock drift apart by the end of the show. It takes the show's own length (about three
// and a half minutes), so it runs only when YULE_WINDOW_SHOW is set; bench/window_show.sh runs
// it under Xvfb (YULE_WINDOW_SHOW=mute plays it without sound, paced by the wall clock).
//
// The virtual clock runs a steady latency ahead of the wall clock (the sound device's queue);
// the drift is how far that lead has moved between the start of the show and its end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/audio/synthesizer.h"
#include "host/sdl/sdl_host.h"
#include "pc/machine.h"
#include "pc/program_end.h"
#include "pictures/test_pictures.h"
#include "program/globals.h"
#include "program/main_loop.h"

namespace yule {
namespace {

// Passes everything to the window host and notes both clocks after each pacing.
class ClockProbe final : public HostDecorator {
 public:
  explicit ClockProbe(SdlHost& inner) : HostDecorator(inner), sdl_(inner), synthesizer_(inner) {
    if (inner.hasSoundDevice()) synthesizer_.listen(&inner);
  }
  void sound(const SoundSpan& s) override { synthesizer_.sound(s); }
  void pace(VTime now) override {
    HostDecorator::pace(now);
    const auto wall = std::chrono::steady_clock::now();
    if (leads.empty()) {
      wall0_ = wall;
      virtual0_ = now;
    }
    const double w = std::chrono::duration<double>(wall - wall0_).count();
    const double v = toSeconds(now - virtual0_);
    if (!leads.empty() && (v - w) * 1000.0 < leads.back() - 100.0) {
      ++stalls;
      stallMs += leads.back() - (v - w) * 1000.0;
    }
    virtualSeconds.push_back(v);
    leads.push_back((v - w) * 1000.0);
    deviceLeads.push_back(
        sdl_.pacedByAudio()
            ? (toSeconds(now) - static_cast<double>(sdl_.samplesPlayed()) / kAudioRate) * 1000.0
            : 0.0);
  }
  std::vector<double> virtualSeconds;  // since the first sync
  std::vector<double> leads;           // virtual minus wall, ms
  std::vector<double> deviceLeads;     // virtual minus the sound device's clock, ms
  int stalls = 0;                      // syncs at which the wall clock jumped 100 ms ahead
  double stallMs = 0;

 private:
  SdlHost& sdl_;
  Synthesizer synthesizer_;
  std::chrono::steady_clock::time_point wall0_;
  VTime virtual0_ = 0;
};

double meanLead(const ClockProbe& p, const std::vector<double>& leads, double from, double to) {
  double sum = 0;
  int n = 0;
  for (std::size_t i = 0; i < leads.size(); ++i) {
    if (p.virtualSeconds[i] >= from && p.virtualSeconds[i] < to) {
      sum += leads[i];
      ++n;
    }
  }
  return n > 0 ? sum / n : 0.0;
}

void BM_WindowShowDrift(benchmark::State& state) {
  if (std::getenv("YULE_WINDOW_SHOW") == nullptr || std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("takes the whole show; run bench/window_show.sh");
    return;
  }
  for (auto _ : state) {
    std::string error;
    const std::filesystem::path pictures =
        std::filesystem::temp_directory_path() / "yulecard-window-show-pictures";
    const char* dir = std::getenv("YULE_PICTURES");
    if (dir == nullptr && !testpics::writePictures(pictures, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    MachineConfig config;
    config.picturesDir = dir != nullptr ? std::filesystem::path(dir) : pictures;
    resetProgram(config);
    // YULE_WINDOW_SHOW=mute: no sound device, so the wall clock paces the run.
    SdlHostOptions options;
    options.mute = std::string(std::getenv("YULE_WINDOW_SHOW")) == "mute";
    Result<std::unique_ptr<SdlHost>> opened = SdlHost::open(options);
    if (!opened) {
      state.SkipWithError(opened.reason().c_str());
      return;
    }
    const std::unique_ptr<SdlHost> host = std::move(*opened);
    std::vector<Keyboard::Key> keys;
    Keyboard::parseScript("1E", keys, error);
    pc().keyboard().setScript(std::move(keys), false);
    ClockProbe probe(*host);
    pc().attach(&probe);
    try {
      runProgram();
    } catch (const ProgramEnd&) {
    }
    pc().attach(nullptr);

    const double last = probe.virtualSeconds.empty() ? 0 : probe.virtualSeconds.back();
    // The first seconds settle the sound queue; the lead then is the steady latency.
    const double start = meanLead(probe, probe.leads, 2.0, 7.0);
    const double end = meanLead(probe, probe.leads, last - 1.0, last + 1.0);
    double worst = 0;
    for (std::size_t i = 0; i < probe.leads.size(); ++i) {
      if (probe.virtualSeconds[i] >= 2.0) worst = std::max(worst, std::abs(probe.leads[i] - start));
    }
    std::printf("\nWhole show in a window: %.1f s of virtual time, %s\n", last,
                host->pacedByAudio() ? "paced by the sound device" : "paced by the wall clock");
    std::printf(
        "virtual clock ahead of the wall clock: %.1f ms after the first seconds, %.1f ms "
        "at the end of the show\n",
        start, end);
    std::printf("drift at the end of the show: %.1f ms (single frames at most %.1f ms off)\n",
                end - start, worst);
    std::printf("stalls (the wall clock jumping 100 ms or more ahead at one sync): %d, %.0f ms\n",
                probe.stalls, probe.stallMs);
    if (host->pacedByAudio()) {
      const double devStart = meanLead(probe, probe.deviceLeads, 2.0, 7.0);
      const double devEnd = meanLead(probe, probe.deviceLeads, last - 1.0, last + 1.0);
      std::printf(
          "against the sound device's clock: %.1f ms ahead after the first seconds, "
          "%.1f ms at the end, a drift of %.1f ms\n",
          devStart, devEnd, devEnd - devStart);
    }
    std::printf("\n");
    state.counters["virtual_s"] = last;
    state.counters["drift_ms"] = end - start;
    state.counters["worst_frame_ms"] = worst;
  }
}
BENCHMARK(BM_WindowShowDrift)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace yule
