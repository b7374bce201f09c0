// The three effects at the reference machine's pace, run headless over a small picture built
// here: how long each takes in virtual time, and how many distinct frames a 60 Hz display
// shows of it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "anim/effects.h"
#include "gfx/picture.h"
#include "gfx/snow.h"
#include "host/headless/headless_host.h"
#include "pc/machine.h"
#include "program/globals.h"

namespace yule {
namespace {

struct Size {
  int bytes, rows;
};

// Writes a picture straight into the sprite table (directory from index 1, records after it),
// each sprite's bytes a pattern that differs from byte to byte.
void loadPicture(const std::vector<Size>& sprites) {
  SpriteTable& t = spriteTable();
  int word = static_cast<int>(sprites.size());
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    t[i + 1] = static_cast<std::int16_t>(word);
    const int p = word + 1;
    t[p] = static_cast<std::int16_t>(8 * sprites[i].bytes);
    t[p + 1] = static_cast<std::int16_t>(sprites[i].rows);
    const int n = sprites[i].bytes * sprites[i].rows;
    for (int b = 0; b < n; b += 2) {
      const int lo = (b * 37 + static_cast<int>(i) * 11 + 5) & 0xFF;
      const int hi = ((b + 1) * 37 + static_cast<int>(i) * 11 + 5) & 0xFF;
      t[p + 2 + b / 2] = static_cast<std::int16_t>(lo | (hi << 8));
    }
    word += 2 + (n + 1) / 2;
  }
}

// A fresh program with a headless host, the screen and the snowfall set up, and the picture:
// sprite 1 is 74 x 176 at column 3, row 12; sprites 2 to 4 are 8 x 12 at column 41, row 94.
void freshShow(HeadlessHost& host) {
  resetProgram(MachineConfig{});
  pc().setGraphicsMode();
  g.snowStep = 1;
  g.edgeTopRows = 6;
  g.edgeSideBytes = 3;
  startSnowfall();
  loadPicture({{74, 176}, {8, 12}, {8, 12}, {8, 12}});
  g.spriteCol[1] = 3;
  g.spriteRow[1] = 12;
  for (int i = 2; i <= 4; ++i) {
    g.spriteCol[i] = 41;
    g.spriteRow[i] = 94;
  }
  pc().attach(&host);
  pc().sync();
}

void runEffect(benchmark::State& state, const std::function<void()>& setUp, void (*effect)()) {
  double seconds = 0;
  long frames = 0;
  for (auto _ : state) {
    HeadlessHost host;
    freshShow(host);
    setUp();
    const long before = host.presents();
    const VTime start = pc().now();
    effect();
    const VTime end = pc().now();
    pc().sync();
    frames = host.presents() - before;
    seconds = static_cast<double>(end - start) / static_cast<double>(kTicksPerSecond);
    pc().attach(nullptr);
  }
  state.counters["virtual_s"] = seconds;
  state.counters["frames"] = static_cast<double>(frames);
}

// The menu's reveal: 100 steps, no snow.
void BM_Reveal100(benchmark::State& state) {
  runEffect(
      state,
      [] {
        g.spriteNo = 1;
        g.effectSteps = 100;
        g.revealCol = 40;
        g.revealRow = 100;
        g.revealSnow = kFalse;
      },
      revealSprite);
}
BENCHMARK(BM_Reveal100)->Unit(benchmark::kMillisecond);

// The second scene's reveal: 70 steps from (56, 126), with snow.
void BM_Reveal70Snow(benchmark::State& state) {
  runEffect(
      state,
      [] {
        g.spriteNo = 1;
        g.effectSteps = 70;
        g.revealCol = 56;
        g.revealRow = 126;
        g.revealSnow = kTrue;
      },
      revealSprite);
}
BENCHMARK(BM_Reveal70Snow)->Unit(benchmark::kMillisecond);

// The second scene's band sweep.
void BM_BandSweep(benchmark::State& state) {
  runEffect(
      state,
      [] {
        g.bandBytes = 2;
        g.bandRows = 5;
        g.snowLeft = 12;
        g.snowTop = 11;
        g.snowRight = 300;
        g.snowBottom = 187;
        g.spriteNo = 1;
      },
      sweepReveal);
}
BENCHMARK(BM_BandSweep)->Unit(benchmark::kMillisecond);

// The second scene's closing frame: 25 steps, mode 1.
void BM_CloseFrame25(benchmark::State& state) {
  runEffect(
      state,
      [] {
        g.frameMode = 1;
        g.snowLeft = 165;
        g.snowRight = 248;
        g.snowTop = 89;
        g.snowBottom = 156;
        g.frameColour = 0;
        g.effectSteps = 25;
        g.cycleSprite = 3;
      },
      closeFrame);
}
BENCHMARK(BM_CloseFrame25)->Unit(benchmark::kMillisecond);

// The finale's closing frame: 35 steps, mode 2.
void BM_CloseFrame35Twinkle(benchmark::State& state) {
  runEffect(
      state,
      [] {
        g.frameMode = 2;
        g.snowLeft = 128;
        g.snowTop = 18;
        g.snowRight = 273;
        g.snowBottom = 73;
        g.frameColour = 0;
        g.effectSteps = 35;
        g.twinkleSprite = 11;
      },
      closeFrame);
}
BENCHMARK(BM_CloseFrame35Twinkle)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace yule
