// The show's pace. At reference speed every scene's script must reach its waitTune before its
// carol has sounded, so that the scene ends on the carol's last note, and the opening scene's
// script must end within a second of its carol. BM_ShowPacing prints each scene's script time
// against its carol's length; BM_HeadlessShow prints how fast a headless run plays the whole
// show against the show's own virtual length.
//
// The pictures are the test pictures unless YULE_PICTURES names a folder of others.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "anim/show_observer.h"
#include "bench_pictures.h"
#include "host/headless/headless_host.h"
#include "pc/machine.h"
#include "pc/program_end.h"
#include "pictures/test_pictures.h"
#include "program/globals.h"
#include "program/main_loop.h"
#include "scenes/script.h"

namespace yule {
namespace {

namespace fs = std::filesystem;

using bench::picturesDir;

// The key script of one show: the menu's "1" (the show), then "E" (the end).
const char* const kShowKeys = "1E";

void startRun(double speed) {
  MachineConfig config;
  config.speed = speed;
  config.picturesDir = picturesDir();
  resetProgram(config);
  std::vector<Keyboard::Key> keys;
  std::string error;
  Keyboard::parseScript(kShowKeys, keys, error);
  pc().keyboard().setScript(std::move(keys), true);
}

void runToEnd() {
  try {
    runProgram();
  } catch (const ProgramEnd&) {
  }
}

// One part of a scene that ends on its waitTune (the scene of picture 5 has two such parts;
// the last scene's part ends where its foreground music begins).
struct Part {
  std::string scene;
  VTime carolStart = 0;  // the first entry of the part's carol starts
  VTime scriptEnd = 0;   // the script reaches its waitTune
  VTime carolEnd = 0;    // everything queued has sounded
  int gaps = 0;          // times the queue ran dry before the part's last entry
  VTime gapTime = 0;
};

// Watches a run without a host, so that the speaker keeps every entry it was given.
class PartTimer final : public ShowObserver {
 public:
  void sceneStarting(const char* name) override {
    scene_ = name;
    first_ = pc().speaker().entries().size();
  }
  void scriptDone() override {
    const auto& entries = pc().speaker().entries();
    Part part;
    part.scene = scene_;
    part.scriptEnd = pc().now();
    part.carolEnd = pc().speaker().queueEnd();
    if (first_ < entries.size()) part.carolStart = entries[first_].start;
    for (std::size_t i = first_ + 1; i < entries.size(); ++i) {
      if (entries[i].start > entries[i - 1].end) {
        ++part.gaps;
        part.gapTime += entries[i].start - entries[i - 1].end;
      }
    }
    parts.push_back(part);
    // The next part's carol starts after this part's waitTune.
    first_ = entries.size() + 1;
  }

  std::vector<Part> parts;

 private:
  std::string scene_;
  std::size_t first_ = 0;
};

void BM_ShowPacing(benchmark::State& state) {
  std::vector<Part> parts;
  for (auto _ : state) {
    startRun(1.0);
    PartTimer timer;
    setShowObserver(&timer);
    runToEnd();
    setShowObserver(nullptr);
    parts = timer.parts;
  }
  static bool printed = false;
  if (printed) return;
  printed = true;
  std::printf(
      "\nPacing at reference speed (seconds of virtual time from the carol's first note)\n");
  std::printf("%-8s %9s %9s %9s %6s  %s\n", "scene", "script", "carol", "margin", "gaps", "");
  bool ok = true;
  for (const Part& p : parts) {
    const double script = toSeconds(p.scriptEnd - p.carolStart);
    const double carol = toSeconds(p.carolEnd - p.carolStart);
    const double margin = carol - script;
    bool partOk = margin > 0 && p.gaps == 0;
    if (p.scene == "opening") partOk = partOk && margin < 1.0;
    ok = ok && partOk;
    std::printf("%-8s %9.3f %9.3f %9.3f %6d  %s\n", p.scene.c_str(), script, carol, margin, p.gaps,
                partOk ? "ok" : "FAILS");
  }
  std::printf("%s\n\n", ok ? "Every script ends before its carol." : "Some scripts do not fit.");
  state.counters["parts"] = static_cast<double>(parts.size());
}
BENCHMARK(BM_ShowPacing)->Iterations(1)->Unit(benchmark::kMillisecond);

// How long the effects and the wipes take, as the viewer sees them: the design's starting points
// are about 3 s for a 100-step reveal, 2.5 s for the band sweep, 1.5 s for a 25-step closing
// frame, 2 s for a 74-column wipe and 15 ms for a snow frame of 400 flakes.
void BM_EffectTimes(benchmark::State& state) {
  struct Stamped {
    ScriptEvent event;
    VTime at;
    std::string scene;
  };
  std::vector<Stamped> events;
  class Steps final : public ShowObserver {
   public:
    explicit Steps(std::vector<Stamped>& to) : events(to) {}
    void sceneStarting(const char* name) override { current = name; }
    void scriptStep(const ScriptEvent& e) override { events.push_back({e, pc().now(), current}); }
    std::vector<Stamped>& events;
    std::string current;
  } steps(events);
  for (auto _ : state) {
    events.clear();
    startRun(1.0);
    setShowObserver(&steps);
    runToEnd();
    setShowObserver(nullptr);
  }
  static bool printed = false;
  if (printed) return;
  printed = true;
  auto after = [&](std::size_t i) {
    return toSeconds((i + 1 < events.size() ? events[i + 1].at : pc().now()) - events[i].at);
  };
  std::printf("\nEffects at reference speed (seconds of virtual time)\n");
  double snowTotal = 0;
  int snowFrames = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const ScriptEvent& e = events[i].event;
    const char* scene = events[i].scene.c_str();
    switch (e.call) {
      case ScriptCall::reveal:
        std::printf("%-8s reveal of sprite %d, %d steps%s: %.3f\n", scene, e.args[0], e.args[1],
                    e.args[4] ? " with snow" : "", after(i));
        break;
      case ScriptCall::sweep:
        std::printf("%-8s band sweep of sprite %d: %.3f\n", scene, e.args[0], after(i));
        break;
      case ScriptCall::frame:
        std::printf("%-8s closing frame, mode %d, %d steps: %.3f\n", scene, e.args[0], e.args[1],
                    after(i));
        break;
      case ScriptCall::snowFrame:
        snowTotal += after(i);
        ++snowFrames;
        break;
      case ScriptCall::clear: {
        // A wipe: a run of cleared stripes 4 pixels wide, each with its placements and pause.
        auto stripe = [&](std::size_t k) {
          return events[k].event.call == ScriptCall::clear && events[k].event.args[1] == 12 &&
                 events[k].event.args[2] - events[k].event.args[0] == 3;
        };
        if (!stripe(i) || (i > 0 && stripe(i - 1))) break;
        std::size_t last = i;
        int columns = 0;
        for (std::size_t k = i; k < events.size() && events[k].scene == events[i].scene; ++k) {
          if (stripe(k)) {
            last = k;
            ++columns;
          }
        }
        std::size_t end = last;
        while (end < events.size() && events[end].event.call != ScriptCall::pause)
          ++end;
        std::printf("%-8s wipe of %d columns: %.3f\n", scene, columns,
                    toSeconds(events[end].at - events[i].at) + after(end));
        i = last;
        break;
      }
      default:
        break;
    }
  }
  if (snowFrames > 0) {
    std::printf("snow frame: %.1f ms on average over %d frames\n\n", 1000 * snowTotal / snowFrames,
                snowFrames);
  }
}
BENCHMARK(BM_EffectTimes)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HeadlessShow(benchmark::State& state) {
  double virtualSeconds = 0, wallSeconds = 0;
  for (auto _ : state) {
    startRun(1.0);
    HeadlessHost host;
    pc().attach(&host);
    const auto t0 = std::chrono::steady_clock::now();
    runToEnd();
    const auto t1 = std::chrono::steady_clock::now();
    pc().attach(nullptr);
    virtualSeconds = toSeconds(pc().now());
    wallSeconds = std::chrono::duration<double>(t1 - t0).count();
  }
  state.counters["virtual_s"] = virtualSeconds;
  state.counters["wall_s"] = wallSeconds;
  state.counters["wall_per_virtual"] = wallSeconds / virtualSeconds;
}
BENCHMARK(BM_HeadlessShow)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace yule
